// SPDX-License-Identifier: GPL-3.0-or-later
// Titles in any alphabet, drawn through Uniscribe with font fallback.
#include "ScriptText.h"

#include <usp10.h>

#include <string>
#include <vector>

namespace marvolin {

namespace {

constexpr wchar_t kEllipsis = L'\u2026';

// One line of text shaped in the DC's font and its fallbacks; empty (no
// analysis) for an empty text or one Uniscribe refuses.
class Shaped {
public:
    Shaped(HDC dc, std::wstring_view text)
    {
        if (text.empty())
            return;
        const int length = static_cast<int>(text.size());
        // SSA_LINK: the font's linked faces; SSA_FALLBACK: a face per script.
        if (FAILED(ScriptStringAnalyse(dc, text.data(), length, length * 3 / 2 + 16, -1,
                                       SSA_GLYPHS | SSA_FALLBACK | SSA_LINK, 0, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, &analysis_)))
            analysis_ = nullptr;
    }
    Shaped(const Shaped &) = delete;
    Shaped &operator=(const Shaped &) = delete;
    ~Shaped()
    {
        if (analysis_)
            ScriptStringFree(&analysis_);
    }

    bool Shapes() const { return analysis_ != nullptr; }
    int Width() const
    {
        const SIZE *size = analysis_ ? ScriptString_pSize(analysis_) : nullptr;
        return size ? static_cast<int>(size->cx) : 0;
    }
    // Each character's width, in the text's order.
    std::vector<int> Widths(std::size_t length) const
    {
        std::vector<int> widths(length, 0);
        if (analysis_)
            ScriptStringGetLogicalWidths(analysis_, widths.data());
        return widths;
    }
    void Draw(int x, int y, const RECT &clip) const
    {
        if (analysis_)
            ScriptStringOut(analysis_, x, y, ETO_CLIPPED, &clip, 0, 0, FALSE);
    }

private:
    SCRIPT_STRING_ANALYSIS analysis_ = nullptr;
};

// How many of the text's first characters fit `room` with "…" after them,
// never half of a surrogate pair.
std::size_t FittingWithEllipsis(HDC dc, std::wstring_view text, const Shaped &shaped, int room)
{
    const wchar_t ellipsis[] = {kEllipsis};
    room -= Shaped(dc, std::wstring_view(ellipsis, 1)).Width();
    const std::vector<int> widths = shaped.Widths(text.size());
    std::size_t kept = 0;
    for (int used = 0; kept < text.size() && used + widths[kept] <= room; ++kept)
        used += widths[kept];
    while (kept > 0 && kept < text.size() && IS_LOW_SURROGATE(text[kept]))
        --kept;
    return kept;
}

} // namespace

int ScriptTextWidth(HDC dc, std::wstring_view text)
{
    return Shaped(dc, text).Width();
}

std::wstring FittedText(HDC dc, std::wstring_view text, int room)
{
    const Shaped whole(dc, text);
    if (whole.Width() <= room)
        return std::wstring(text);
    std::wstring cut(text.substr(0, FittingWithEllipsis(dc, text, whole, room)));
    cut += kEllipsis;
    return cut;
}

void DrawScriptText(HDC dc, const RECT &bounds, std::wstring_view text)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int y = static_cast<int>(bounds.top + (bounds.bottom - bounds.top - metrics.tmHeight) / 2);
    const int room = static_cast<int>(bounds.right - bounds.left);
    const Shaped whole(dc, text);
    if (!whole.Shapes()) {
        // Uniscribe refused it: drawn in the font alone, rather than not at all.
        RECT rest = bounds;
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rest,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        return;
    }
    const std::wstring fitted = FittedText(dc, text, room);
    if (fitted == text)
        whole.Draw(bounds.left, y, bounds);
    else
        Shaped(dc, fitted).Draw(bounds.left, y, bounds);
}

} // namespace marvolin
