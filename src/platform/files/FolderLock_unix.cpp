// SPDX-License-Identifier: GPL-3.0-or-later
// Advisory folder locks on Unix: flock on the folder itself, shared or
// exclusive, waited for a little.
#include "files/FolderLock.h"

#include "Generations.h"

#include "base/Exception.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"

#include "FilePlaces_unix.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace marvolin {

namespace {

constexpr long kRetryNanoseconds = 10'000'000;

std::string UserName(uid_t user)
{
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(user);
}

// The folder's owner when it is not one to keep the user's lists in:
// another user's (or a link another user put in a folder anyone may
// write), or root's that others may write. Root's own lists go where root
// is sent.
std::optional<uid_t> ForeignOwner(const std::string &folder)
{
    struct stat link {
    }, place{};
    if (::lstat(folder.c_str(), &link) != 0 || ::stat(folder.c_str(), &place) != 0)
        return std::nullopt; // made by the save, the user's own
    const uid_t user = ::geteuid();
    if (user == 0)
        return std::nullopt;
    if (S_ISLNK(link.st_mode) && link.st_uid != user && OthersMayReplaceIn(FolderOf(folder), link.st_uid))
        return link.st_uid;
    if (place.st_uid == user || (place.st_uid == 0 && (place.st_mode & (S_IWGRP | S_IWOTH)) == 0))
        return std::nullopt;
    return place.st_uid;
}

// Said once a run: a file system without locks (some network homes).
void SayNoLocks(const std::string &folder, int error)
{
    static bool said = false;
    if (!std::exchange(said, true))
        std::fprintf(stderr, "marvolin: %s cannot be locked (%s); saving and loading go on without a lock\n",
                     folder.c_str(), SystemErrorText(error).c_str());
}

// The user's own, but open to others' files (sticky or not): a group's is
// the user's alone only where it is the user's own group.
bool OthersMayWrite(const std::string &folder)
{
    struct stat place {};
    return ::stat(folder.c_str(), &place) == 0 &&
           ((place.st_mode & S_IWOTH) != 0 || ((place.st_mode & S_IWGRP) != 0 && place.st_gid != ::getegid()));
}

std::string OwnerOf(const std::string &folder)
{
    struct stat place {};
    return ::stat(folder.c_str(), &place) == 0 ? UserName(place.st_uid) : std::string();
}

} // namespace

void RefuseForeignFolder(const std::string &folder)
{
    if (const std::optional<uid_t> owner = ForeignOwner(folder))
        throw EFOpenError(OpenErrorMessage(folder, ForeignRecordFolderReason(UserName(*owner), false)));
    if (OthersMayWrite(folder))
        throw EFOpenError(OpenErrorMessage(folder, ForeignRecordFolderReason(OwnerOf(folder), true)));
}

FolderLock::FolderLock(const std::string &folder, Use use)
{
    // This process's own thinning of generations, if one is under way,
    // would wait for this lock: it finishes first.
    batch::WaitForPruning();
    if (const std::optional<uid_t> owner = ForeignOwner(folder))
        throw EFOpenError(OpenErrorMessage(folder, ForeignFolderReason(UserName(*owner), false)));
    // Another user could put a record or a file of theirs there. Root's own
    // lists go where root is sent.
    if (::geteuid() != 0 && OthersMayWrite(folder))
        throw EFOpenError(OpenErrorMessage(folder, ForeignFolderReason(OwnerOf(folder), true)));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int kind = use == Use::Reading ? LOCK_SH : LOCK_EX;
    for (long waited = 0; ::flock(fd, kind | LOCK_NB) != 0; waited += kRetryNanoseconds / 1'000'000) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // No lock to be had here at all (NFS without its lock service
            // says ENOLCK, some file systems EOPNOTSUPP or EBADF): the lists
            // are saved without one rather than never.
            SayNoLocks(folder, errno);
            ::close(fd);
            return;
        }
        if (waited >= kWaitMilliseconds) {
            ::close(fd);
            throw EFOpenError(OpenErrorMessage(folder, kInUse));
        }
        const timespec pause{0, kRetryNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    handle_ = fd;
}

FolderLock::~FolderLock()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_)); // closing lets the lock go
}

} // namespace marvolin
