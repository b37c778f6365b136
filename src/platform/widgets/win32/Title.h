#pragma once

#include <string>

namespace marvolin {

// The application title for a program file's path: the file's name cut at
// its first '.', every character after the first in lower case.
std::string TitleFromProgramPath(const std::string &path);

// This program's title, computed once from its program file (the error box's
// caption).
const std::string &ApplicationTitle();

} // namespace marvolin
