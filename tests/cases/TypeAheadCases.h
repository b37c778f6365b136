// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Type-ahead in a focused list box, as a user types: one table that the
// Linux tests (Qt) and the Windows tests (Win32, under Wine) both run.
#include <array>

namespace cases {

// The list typed in: UTF-8 titles, and one the old Windows program wrote in
// its legacy code page (not UTF-8; its bytes read alike in Windows-1251 and
// Windows-1252 up to the last letter).
inline constexpr std::array kTypeAheadEntries = {
    "Doom",     "Diablo",  "quake",     "ведьмак",   "Ведьмак 3",     "dune",
    "Вертолёт", "Сталкер", "Сталкер 2", "Старкрафт", "Caf\xE9 Racer",
};

struct TypeAheadCase {
    const char *name;
    int selectedBefore;
    const char *keys; // UTF-8; ',' is a pause longer than the keyboard's interval
    int selectedAfter;
};

inline constexpr TypeAheadCase kTypeAheadCases[] = {
    {"first match", -1, "d", 0},
    {"next after the selected one", 0, "d", 1},
    {"wraps to the start", 5, "d", 0},
    {"any case", -1, "Q", 2},
    {"more keys refine the selected one", 0, "di", 1},
    {"Cyrillic, lower case typed", -1, "вед", 3},
    {"Cyrillic, upper case typed", 3, "В", 4},
    {"Cyrillic, refined past the first match", -1, "ведьмак ", 4},
    {"no match keeps the selection", 2, "x", 2},
    {"a pause starts a new search", -1, "d,q", 2},
    {"one letter again and again steps through its entries", -1, "ddd", 5},
    {"... in any case", -1, "dD", 1},
    // A letter's legacy byte must not match the first byte of a UTF-8 letter
    // ('р' is 0xF0 and 'Р' 0xD0 in Windows-1251; 'д' and 'л' start with 0xD0).
    {"a refined text passes entries it matches only by a legacy byte", 6, "вер", 6},
    {"a refined text reaches the entry it names", 7, "стар", 9},
    {"an entry in the legacy code page", -1, "caf", 10},
};

} // namespace cases
