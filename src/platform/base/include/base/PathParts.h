// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// A path's folder and name. Unix separates them with '/', Windows with '\'
// or '/'.
#ifdef _WIN32
inline constexpr const char *kPathSeparators = "\\/";
#else
inline constexpr const char *kPathSeparators = "/";
#endif

std::string FolderOf(const std::string &path);
std::string NameOf(const std::string &path);

} // namespace marvolin
