// SPDX-License-Identifier: GPL-3.0-or-later
// The old program's code pages as text on Windows, by the system's own
// converters (MultiByteToWideChar and back).
#include "store/LegacyCodePage.h"

#include "base/Utf16.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace marvolin {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// One character's bytes, or U+FFFD where the code page has none for them.
void AppendCharacter(UINT page, const char *bytes, int size, std::u16string &text)
{
    wchar_t wide[4];
    const int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes, size, wide, 4);
    if (length <= 0)
        text += kReplacement;
    else
        text.append(wide, wide + length);
}

// The system's tables give a byte a single-byte code page has no character
// for a C1 control or a private code: each such unit of `text` becomes
// U+FFFD, as iconv has it; returns whether there was none. (The double-byte
// ones' private codes are the user's own characters, and stay.)
bool ReplaceStandIns(std::u16string &text, int codePage)
{
    bool exact = true;
    for (char16_t &unit : text)
        if ((unit >= 0x80 && unit < 0xA0) || (!IsDoubleByteCodePage(codePage) && unit >= 0xE000 && unit < 0xF900)) {
            unit = kReplacement;
            exact = false;
        }
    return exact;
}

bool ToUtf16(std::string_view bytes, int codePage, std::u16string &text)
{
    text.clear();
    if (bytes.empty())
        return true;
    const auto size = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
    const auto page = static_cast<UINT>(codePage);
    if (const int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0)) {
        text.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, reinterpret_cast<wchar_t *>(text.data()),
                            length);
        const bool exact = ReplaceStandIns(text, codePage);
        ComposeMarks(text);
        return exact;
    }
    // A sequence the code page has no character for: U+FFFD for it, as on
    // every system (the system's own stand-in differs by code page), and a
    // character at a time from there.
    for (int at = 0; at < size;) {
        const int length = IsDBCSLeadByteEx(page, static_cast<BYTE>(bytes[at])) && at + 1 < size ? 2 : 1;
        AppendCharacter(page, bytes.data() + at, length, text);
        at += length;
    }
    ReplaceStandIns(text, codePage);
    ComposeMarks(text);
    return false;
}

} // namespace

int UserLegacyCodePage()
{
    return static_cast<int>(GetACP());
}

bool LegacyToUtf16(std::string_view bytes, int codePage, std::u16string &text)
{
    return ToUtf16(bytes, codePage, text);
}

bool Utf16ToLegacy(std::u16string_view text, int codePage, std::string &bytes)
{
    bytes.clear();
    if (text.empty())
        return true;
    BOOL lost = FALSE;
    const auto *wide = reinterpret_cast<const wchar_t *>(text.data());
    const auto size = static_cast<int>(text.size());
    const auto page = static_cast<UINT>(codePage);
    bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(page, 0, wide, size, nullptr, 0, nullptr, &lost)));
    WideCharToMultiByte(page, 0, wide, size, bytes.data(), static_cast<int>(bytes.size()), nullptr, &lost);
    if (lost || bytes.empty())
        bytes.clear();
    return !bytes.empty();
}

bool LegacyToUtf8(std::string_view bytes, int codePage, std::string &utf8)
{
    std::u16string text;
    const bool exact = ToUtf16(bytes, codePage, text);
    utf8 = ToUtf8(text);
    return exact;
}

} // namespace marvolin
