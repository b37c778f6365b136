// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <sys/stat.h>

namespace marvolin {

// What a list file carries besides its bytes, and what stands in the way of
// replacing it, on Unix.

// Gives the file open at `fd` the owner, group and mode of the file that
// `existing` describes, and copies the extended attributes (an ACL among
// them) of the file at `from`. False when any could not be given:
// renaming the new file over the old would then lose it.
bool TakeTraits(int fd, const std::string &from, const struct stat &existing);

// Whether the file or folder is append-only or immutable: renaming over it
// fails, but only after the other files of a batch may have been renamed.
bool CannotBeReplaced(const std::string &path);

// Whether a file is mounted over its name (a bind mount), which renaming
// another over it cannot replace: it is on another mount than its folder.
bool IsMountPoint(const std::string &file, const std::string &folder);

} // namespace marvolin
