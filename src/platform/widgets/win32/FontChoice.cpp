// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing between the classic UI face and its TrueType twin.
#include "FontChoice.h"

#include "base/Utf16.h"

#include <cstdlib>
#include <vector>

namespace marvolin {

namespace {

HFONT Make(const wchar_t *face, int height, bool bold, bool italic)
{
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// Whether the font selected into `dc` has a glyph for every character: a
// TrueType font says so glyph by glyph; a bitmap font has its code page's
// characters and no others.
bool HasGlyphs(HDC dc, const TEXTMETRICW &metrics, std::wstring_view text)
{
    if (text.empty())
        return true;
    const int length = static_cast<int>(text.size());
    if (metrics.tmPitchAndFamily & TMPF_TRUETYPE) {
        std::vector<WORD> glyphs(text.size());
        if (GetGlyphIndicesW(dc, text.data(), length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
            return false;
        for (const WORD glyph : glyphs)
            if (glyph == 0xFFFF)
                return false;
        return true;
    }
    CHARSETINFO charset{};
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD *>(static_cast<ULONG_PTR>(metrics.tmCharSet)), &charset,
                              TCI_SRCCHARSET))
        return false;
    BOOL lost = FALSE;
    WideCharToMultiByte(charset.ciACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &lost);
    return !lost;
}

// Whether the system draws a font asked for by this face in that very face,
// not in one it substitutes.
bool HasFace(const wchar_t *face)
{
    HFONT font = Make(face, -11, false, false);
    if (!font)
        return false;
    const std::wstring drawn = FaceOf(font);
    DeleteObject(font);
    return CompareStringOrdinal(drawn.c_str(), -1, face, -1, TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring FaceOf(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, before);
    DeleteDC(dc);
    return face;
}

const wchar_t *TitleFace()
{
    static const wchar_t *const face = [] {
        for (const wchar_t *candidate : {kTitleFace, L"DejaVu Sans", L"Noto Sans", L"Verdana", L"Segoe UI"})
            if (HasFace(candidate))
                return candidate;
        return kTitleFace;
    }();
    return face;
}

bool DrawsAsAsked(HFONT font, int height, bool bold, bool italic, std::wstring_view text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const bool draws = metrics.tmHeight - metrics.tmInternalLeading == std::abs(height) &&
                       (metrics.tmWeight >= FW_BOLD) == bold && (metrics.tmItalic != 0) == italic &&
                       HasGlyphs(dc, metrics, text);
    SelectObject(dc, before);
    DeleteDC(dc);
    return draws;
}

HFONT MakeUiFont(int height, bool bold, bool italic, std::wstring_view text)
{
    if (HFONT classic = Make(Widen(kClassicFace).c_str(), height, bold, italic); classic) {
        if (DrawsAsAsked(classic, height, bold, italic, text))
            return classic;
        DeleteObject(classic);
    }
    return Make(kTwinFace, height, bold, italic);
}

HFONT MakeTitleFont(int height, bool bold, bool italic)
{
    return Make(TitleFace(), height, bold, italic);
}

} // namespace marvolin
