// SPDX-License-Identifier: GPL-3.0-or-later
// Advisory folder locks on Windows: a named mutex per folder, waited for a
// little. (A folder cannot be locked as a file can; both uses are
// exclusive.)
#include "files/FolderLock.h"

#include "Generations.h"

#include "base/Exception.h"
#include "files/FileMessages.h"
#include "files/Paths.h"
#include "base/Utf16.h"

#include <windows.h>

namespace marvolin {

FolderLock::FolderLock(const std::string &folder, Use)
{
    // This process's own thinning of generations, if one is under way,
    // would wait for this lock: it finishes first.
    batch::WaitForPruning();
    if (GetFileAttributesW(Widen(folder).c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    // One name for one folder however it is spelled: its full path, in
    // upper case, without the backslashes a mutex's name may not hold.
    std::wstring name = Widen(FullPath(folder));
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    for (wchar_t &c : name)
        if (c == L'\\')
            c = L'/';
    HANDLE mutex = CreateMutexW(nullptr, FALSE, (L"Local\\Marvolin folder " + name).c_str());
    if (!mutex)
        return;
    const DWORD waited = WaitForSingleObject(mutex, kWaitMilliseconds);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) { // abandoned: its holder died
        CloseHandle(mutex);
        throw EFOpenError(OpenErrorMessage(folder, kInUse));
    }
    handle_ = reinterpret_cast<long long>(mutex);
}

FolderLock::~FolderLock()
{
    if (handle_ == -1)
        return;
    ReleaseMutex(reinterpret_cast<HANDLE>(handle_));
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

void RefuseForeignFolder(const std::string &) {}

} // namespace marvolin
