// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <windows.h>

namespace marvolin {

// The run's backups on Windows, by the same rules as on Unix: the first
// time a run replaces a file, the file it replaces is kept as "<file>.bak".

// Whether the file at `path` is one this run put there.
bool IsWrittenThisRun(const std::wstring &path);
void RememberWritten(const std::wstring &path);

// The files this run last read whole or wrote, wherever they are named:
// whether the file at `path` (or open as `file`) is still as it was then.
void RememberSeen(HANDLE file);
bool IsSeen(const std::wstring &path);

} // namespace marvolin
