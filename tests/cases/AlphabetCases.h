// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Titles in the alphabets users write them in, each to be drawn in letters
// wherever a title is shown: one table that the Linux tests (Qt) and the
// Windows tests (Win32, under Wine) both run.
#include <array>

namespace cases {

struct AlphabetCase {
    const char *script;
    const char *title; // UTF-8
};

inline constexpr AlphabetCase kAlphabetCases[] = {
    {"Latin", "Pokémon Café Über Straße Łódź"},
    {"Greek", "Ο Παράδεισος"},
    {"Cyrillic", "Ведьмак 3: Дикая Охота"},
    {"Hebrew", "שלום עולם"},
    {"Arabic", "لعبة الحرب"},
    {"Han", "仙剑奇侠传"},
};

// Characters no font has (private use): each is drawn as the same box.
inline constexpr std::array kBoxedCharacters = {"\uE000", "\uE001", "\uE002"};

} // namespace cases
