// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <sys/stat.h>

namespace marvolin {

// The run's backups on Unix. The first time a run replaces a file, the file
// it replaces is kept as "<file>.bak"; later saves of the run leave that
// alone. Which file is the run's own is told by identity, not by a flag, so
// that a file another program rewrote meanwhile is backed up again.

// Whether the file described by `info` at `path` is one this run put there.
bool IsWrittenThisRun(const std::string &path, const struct stat &info);
void RememberWritten(const std::string &path, const struct stat &info);

// The files this run last read whole or wrote, wherever they are named:
// whether the file described by `info` is still as it was then.
void RememberSeen(const struct stat &info);
bool IsSeen(const struct stat &info);

} // namespace marvolin
