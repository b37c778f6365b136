// SPDX-License-Identifier: GPL-3.0-or-later
// Clearing dead saves' temporary files on Unix: unlocked ones only.
#include "Leftovers.h"

#include "Descriptor_unix.h"

#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace marvolin {

namespace {
// An empty unlocked temporary file may be a save's that has not locked it
// yet, so it goes only once it is this old.
constexpr std::time_t kStaleEmptySeconds = 3600;
} // namespace

void RemoveLeftovers(const std::string &folder, const std::string &name)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        const Descriptor file(::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        // Only this user's own: in a folder others may write, another user's
        // file of that name is none of this program's business.
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (info.st_size > 0 || info.st_mtime < std::time(nullptr) - kStaleEmptySeconds)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace marvolin
