// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// The application title for a program file's path (UTF-8): the file's name
// after the last '\' or '/', cut at its first '.', every character after the
// first in lower case (the first keeps its case).
std::string TitleFromProgramPath(const std::string &path);

// A character's lower case, for the alphabets a program's name is written
// in: Latin (with Latin-1 and Latin Extended-A), Greek and Cyrillic.
char32_t LowerCase(char32_t c);

} // namespace marvolin
