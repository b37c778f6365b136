// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/PathParts.h"

#include <string>

#include <sys/types.h>

namespace marvolin {

// Links and folders of the files a save replaces, on Unix.

// Whether a file owned by `owner` in `folder` may be another user's trap: the
// folder is one anyone may write, and neither this user nor the folder's
// owner owns the file.
bool OthersMayReplaceIn(const std::string &folder, uid_t owner);

// Follows symbolic links from `path` to the file they end at, which need not
// exist yet (a dangling link's target is created), by the kernel's rule for
// links in folders anyone may write. Returns 0 or the error.
int ResolveLinks(std::string &path);

// Makes the folder and any missing folder above it, private to the user as
// the XDG base directory rules ask. Returns 0 or the error that stopped it.
int MakeFolders(const std::string &folder);

// Flushes a folder's entries to disk; a file system that cannot flush a
// folder has nothing to flush.
bool SyncFolder(const std::string &folder);

} // namespace marvolin
