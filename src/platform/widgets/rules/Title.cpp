// SPDX-License-Identifier: GPL-3.0-or-later
// The title rule, the same on every back end.
#include "rules/Title.h"

#include "base/Utf16.h"

namespace marvolin {

// Turns a program's path into a title by cutting out the file's base name and lowering its letters
// by fixed code-point ranges, independent of any locale. Characters outside those ranges come back
// unchanged.
char32_t LowerCase(char32_t c)
{
    const auto between = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    if (between(U'A', U'Z') || (between(0xC0, 0xDE) && c != 0xD7) || (between(0x391, 0x3AB) && c != 0x3A2) ||
        between(0x410, 0x42F))
        return c + 0x20;
    if (between(0x400, 0x40F))
        return c + 0x50;
    // Latin Extended-A and Cyrillic's further letters pair capital and small.
    if ((between(0x100, 0x137) || between(0x14A, 0x177) || between(0x460, 0x481) || between(0x48A, 0x4BF)) &&
        c % 2 == 0)
        return c + 1;
    // In these stretches the capitals are the odd code points: 0x139 becomes 0x13A.
    if ((between(0x139, 0x148) || between(0x179, 0x17E)) && c % 2 == 1)
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    return c;
}

std::string TitleFromProgramPath(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Without a dot, find gives npos and the whole name stays; "C:\LISTS.OLD.EXE" ends up as
    // "Lists".
    name = name.substr(0, name.find('.'));
    std::u16string text = ToUtf16(name);
    // Starting at 1 keeps the first unit's case and also skips an empty name.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] < 0xD800 || text[i] > 0xDFFF)
            text[i] = static_cast<char16_t>(LowerCase(text[i]));
    return ToUtf8(text);
}

} // namespace marvolin
