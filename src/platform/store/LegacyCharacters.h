// SPDX-License-Identifier: GPL-3.0-or-later
// What each character is to the code page decision: a letter of which
// alphabet and case, a mark, a separator between words...
#pragma once

namespace marvolin::legacy {

enum Script : unsigned {
    kNoScript = 0,
    kLatin = 1 << 0,
    kCyrillic = 1 << 1,
    kGreek = 1 << 2,
    kHebrew = 1 << 3,
    kArabic = 1 << 4,
    kThai = 1 << 5,
    kHan = 1 << 6,
    kKana = 1 << 7,
    kHalfwidthKana = 1 << 8,
    kHangul = 1 << 9,
};

enum class Case { None, Upper, Lower };

struct Character {
    enum Kind {
        Separator, // spaces, digits, punctuation: between words
        Letter,
        Mark,      // an accent or vowel sign, on the letter before it
        Joiner,    // an apostrophe, inside a word
        Symbol,    // "£", "¹", "№": fine between words, not inside one
        Undefined, // a byte the code page has no character for
        Ignored,   // direction and joining marks
    } kind = Separator;
    Script script = kNoScript;
    Case letterCase = Case::None;
};

bool In(char32_t c, char32_t first, char32_t last);
Case LatinCase(char32_t c);
Character Classify(char32_t c);

} // namespace marvolin::legacy
