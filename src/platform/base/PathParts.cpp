// SPDX-License-Identifier: GPL-3.0-or-later
// A path's folder and name, by the platform's separators.
#include "base/PathParts.h"

namespace marvolin {

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of(kPathSeparators);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of(kPathSeparators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace marvolin
