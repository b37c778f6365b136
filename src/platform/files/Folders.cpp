// SPDX-License-Identifier: GPL-3.0-or-later
// What a folder takes, the same on every platform.
#include "files/FolderLock.h"

#include "Disk.h"

namespace marvolin {

bool TakesNewFiles(const std::string &folder)
{
    return disk::Exists(folder) ? disk::CanCreateIn(folder) : true;
}

} // namespace marvolin
