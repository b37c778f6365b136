// SPDX-License-Identifier: GPL-3.0-or-later
#include "LegacyCharacters.h"

namespace marvolin::legacy {

// Gives a code point its kind from fixed ranges, and letters their script and case as well.
// Classify settles ASCII and the undefined ranges itself, then passes the rest to one of two
// helpers split at U+0591; both can call LatinCase for letters beyond ASCII. Tests run top down
// and the first match wins, so exceptions must stand above the wider ranges that contain them.
// Ranges include both ends, and no state is kept between calls.
bool In(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Latin letters' case: Latin-1 by halves, the extended blocks mostly in
// pairs of capital and small letter.
Case LatinCase(char32_t c)
{
    if (c < 0x100)
        return c < 0xDF ? Case::Upper : Case::Lower;
    if (c == 0x130 || c == 0x178)
        return Case::Upper;
    // 0x138 is even and would pass for a capital further down; 0x192 lies past the paired range
    // and would get no case.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F || c == 0x192)
        return Case::Lower;
    // These runs pair the other way, with the capital on the odd code: 0x139 is Upper, 0x13A
    // Lower. The next test would swap them.
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E))
        return c % 2 ? Case::Upper : Case::Lower;
    if (c < 0x180 || In(c, 0x1E00, 0x1EFF))
        return c % 2 ? Case::Lower : Case::Upper;
    if (c == 0x1A0 || c == 0x1AF)
        return Case::Upper;
    if (c == 0x1A1 || c == 0x1B0)
        return Case::Lower;
    return Case::None;
}

namespace {

Character Letter(Script script, Case letterCase = Case::None)
{
    return {Character::Letter, script, letterCase};
}

// Of the characters from U+00A0 to U+0590: Latin, Greek, Cyrillic...
Character ClassifyAlphabets(char32_t c)
{
    using K = Character;
    if (c == 0xA0 || c == 0xAB || c == 0xBB)
        return {K::Separator};
    if (In(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7)
        return Letter(kLatin, LatinCase(c));
    if (In(c, 0x250, 0x2AF))
        return Letter(kLatin, Case::Lower);
    if (In(c, 0x300, 0x36F))
        return {K::Mark};
    if (In(c, 0x386, 0x3FF) && c != 0x387)
        return Letter(kGreek, In(c, 0x386, 0x38F) || In(c, 0x391, 0x3AB) ? Case::Upper : Case::Lower);
    if (In(c, 0x400, 0x52F)) {
        if (In(c, 0x482, 0x489))
            return {K::Mark};
        if (c < 0x460)
            return Letter(kCyrillic, c < 0x430 ? Case::Upper : Case::Lower);
        return Letter(kCyrillic, c % 2 ? Case::Lower : Case::Upper);
    }
    return {K::Symbol};
}

// Of the characters from U+0591 on: Hebrew, Arabic, Thai, the East Asian
// scripts...
Character ClassifyScripts(char32_t c)
{
    using K = Character;
    if (In(c, 0x591, 0x5C7) && c != 0x5BE && c != 0x5C0 && c != 0x5C3 && c != 0x5C6)
        return {K::Mark};
    if (In(c, 0x5D0, 0x5F2))
        return Letter(kHebrew);
    if (In(c, 0x64B, 0x65F) || c == 0x670 || In(c, 0x6D6, 0x6ED))
        return {K::Mark};
    if (In(c, 0x621, 0x64A) || In(c, 0x671, 0x6D5) || In(c, 0xFB50, 0xFDFF) || In(c, 0xFE70, 0xFEFC))
        return Letter(kArabic);
    // Takes what the mark and letter tests above left of this block, such as the digit 0x660.
    if (In(c, 0x600, 0x6FF))
        return {K::Separator};
    if (c == 0xE31 || In(c, 0xE34, 0xE3A) || In(c, 0xE47, 0xE4E))
        return {K::Mark};
    if (In(c, 0xE01, 0xE30) || In(c, 0xE32, 0xE33) || In(c, 0xE40, 0xE46))
        return Letter(kThai);
    if (In(c, 0xE50, 0xE5B))
        return {K::Separator};
    if (In(c, 0x1E00, 0x1EFF))
        return Letter(kLatin, LatinCase(c));
    if (In(c, 0x200B, 0x200F))
        return {K::Ignored};
    // Must precede the range below, which contains 0x2019 and would make it a Separator instead of
    // a Joiner like the ASCII apostrophe.
    if (c == 0x2019)
        return {K::Joiner};
    if (In(c, 0x2010, 0x2027) || c == 0x2039 || c == 0x203A)
        return {K::Separator};
    if (c == 0x3005 || c == 0x3007 || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
        c >= 0x20000)
        return Letter(kHan);
    // 0x30FB lies inside the kana range tested next, so it has to be taken out first.
    if (In(c, 0x3000, 0x303F) || c == 0x30FB || In(c, 0xFF01, 0xFF65))
        return {K::Separator};
    if (In(c, 0x3041, 0x30FF) || In(c, 0x31F0, 0x31FF))
        return Letter(kKana);
    if (In(c, 0xAC00, 0xD7A3) || In(c, 0x1100, 0x11FF) || In(c, 0x3131, 0x318E) || In(c, 0xFFA0, 0xFFDC))
        return Letter(kHangul);
    if (In(c, 0xFF66, 0xFF9F))
        return Letter(kHalfwidthKana);
    return {K::Symbol};
}

} // namespace

Character Classify(char32_t c)
{
    using K = Character;
    if (c < 0x80) {
        if (In(c, 'A', 'Z'))
            return Letter(kLatin, Case::Upper);
        if (In(c, 'a', 'z'))
            return Letter(kLatin, Case::Lower);
        if (c == '\'')
            return {K::Joiner};
        // Digits end up here as Separator, along with space and punctuation; a carriage return,
        // 0x0D, is Undefined, unlike tab and newline.
        return {c < 0x20 && c != '\t' && c != '\n' ? K::Undefined : K::Separator};
    }
    if (c < 0xA0 || c == 0xFFFD || In(c, 0xE000, 0xF8FF))
        return {K::Undefined};
    return c < 0x591 ? ClassifyAlphabets(c) : ClassifyScripts(c);
}

} // namespace marvolin::legacy
