// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// An advisory lock on a folder's files, so that programs that write several
// of them as one see each other's batches whole: shared while reading them,
// exclusive while replacing them (on Windows, exclusive both ways). Taking
// it waits a little for another holder, never for long; then it fails with
// EFOpenError naming the folder. A folder that does not exist yet has
// nobody to wait for: no lock is taken. Nothing is written to the folder.
class FolderLock {
public:
    enum class Use { Reading, Writing };
    FolderLock(const std::string &folder, Use use);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // How long a lock is waited for before giving up.
    static constexpr int kWaitMilliseconds = 2000;

private:
    long long handle_ = -1; // a descriptor on Unix, a HANDLE on Windows
};

// Refuses, with EFOpenError naming its owner, a folder whose files this
// program would act on though they are not the user's alone: another
// user's, or one other users may write. One not made yet passes (it is
// made the user's own). On Windows the user's profile folders are the
// user's by their access rules: every folder passes.
void RefuseForeignFolder(const std::string &folder);

// Whether new files can be made in `folder` (or it can be made).
bool TakesNewFiles(const std::string &folder);

} // namespace marvolin
