// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing dead saves' temporary files on Windows: a live save holds its
// temporary file open without sharing it for writing, so one that can be
// opened for deleting alone belongs to no live save.
#include "Leftovers.h"

#include "LongPath_win.h"
#include "base/Utf16.h"

#include <windows.h>

namespace marvolin {

void RemoveLeftovers(const std::string &folder, const std::string &name)
{
    const std::wstring prefix = Widen(folder) + L'\\';
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(LongForm(prefix + Widen(name) + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryOf(Narrow(found.cFileName), name))
            continue;
        const HANDLE file = CreateFileW(LongForm(prefix + found.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace marvolin
