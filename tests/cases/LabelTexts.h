// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts the program may give a label, each shown whole and the label sized
// to it: one table that the Qt and the Win32 tests both run.
namespace cases {

inline constexpr const char *kLabelTexts[] = {
    "Пройденные: 12 игр", "A", "", "В процессе прохождения — Ведьмак 3: Дикая Охота, Half-Life 2", "Пройденные",
};

} // namespace cases
