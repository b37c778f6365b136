// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// A path's folder and name. Unix separates them with '/', Windows with '\'
// or '/'.
#ifdef _WIN32
inline constexpr const char *kPathSeparators = "\\/";
inline constexpr char kPathSeparator = '\\'; // the one the system writes
#else
inline constexpr const char *kPathSeparators = "/";
inline constexpr char kPathSeparator = '/';
#endif

std::string FolderOf(const std::string &path);
std::string NameOf(const std::string &path);

} // namespace marvolin
