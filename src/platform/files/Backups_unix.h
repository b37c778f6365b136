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

// Makes the backup of the file at `target` under a temporary name beside
// "<target>.bak": a hard link where one can be made, else (or when the file
// is to be written over, `copy`) a flushed copy. Returns
// 0 or the error; nothing is left behind on failure. PutBackupInPlace then
// renames it over the older backup, so that the backups of a batch are
// replaced back to back, as a pair.
int MakeBackup(const std::string &target, bool copy, std::string &temporary);
int PutBackupInPlace(const std::string &temporary, const std::string &target);

} // namespace marvolin
