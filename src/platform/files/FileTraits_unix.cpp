// SPDX-License-Identifier: GPL-3.0-or-later
// A list file's owner, group, mode and extended attributes, and the flags
// and mounts that keep it from being replaced, on Unix.
#include "FileTraits_unix.h"

#include "Descriptor_unix.h"

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/xattr.h>
#endif

namespace marvolin {

namespace {

// Copies every extended attribute the file at `from` has (read by its
// name, which needs no permission to read the file); false when one of them
// cannot be set (a file system without them, or one only another user or
// the system may set).
bool CopyExtendedAttributes(const std::string &from, int to)
{
#ifdef __linux__
    std::vector<char> names(1024);
    ssize_t length;
    while ((length = ::listxattr(from.c_str(), names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 2);
    if (length < 0)
        return errno == ENOTSUP; // none kept, none to lose
    std::vector<char> value(1024);
    for (const char *name = names.data(); name < names.data() + length; name += std::strlen(name) + 1) {
        ssize_t size;
        while ((size = ::getxattr(from.c_str(), name, value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 2);
        if (size < 0 || ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(size), 0) != 0)
            return false;
    }
#else
    (void)from;
    (void)to;
#endif
    return true;
}

} // namespace

bool TakeTraits(int fd, const std::string &from, const struct stat &existing)
{
    bool kept = true;
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            // A user may give a file any group of theirs, but no other owner.
            kept = false;
            if (::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
                // Nor the group: the file is the user's own, in the user's group.
            }
        }
    }
    // An ACL is an attribute too; the mode set after it keeps its mask.
    kept = CopyExtendedAttributes(from, fd) && kept;
    ::fchmod(fd, existing.st_mode & 07777);
    return kept;
}

bool CannotBeReplaced(const std::string &path)
{
#ifdef __linux__
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    return file.get() >= 0 && ::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#else
    (void)path;
    return false;
#endif
}

bool IsMountPoint(const std::string &file, const std::string &folder)
{
#if defined(__linux__) && defined(STATX_MNT_ID)
    struct statx fileMount {
    }, folderMount{};
    if (::statx(AT_FDCWD, file.c_str(), 0, STATX_MNT_ID, &fileMount) == 0 &&
        ::statx(AT_FDCWD, folder.c_str(), 0, STATX_MNT_ID, &folderMount) == 0 &&
        (fileMount.stx_mask & folderMount.stx_mask & STATX_MNT_ID))
        return fileMount.stx_mnt_id != folderMount.stx_mnt_id;
#endif
    struct stat fileInfo {
    }, folderInfo{};
    return ::stat(file.c_str(), &fileInfo) == 0 && ::stat(folder.c_str(), &folderInfo) == 0 &&
           fileInfo.st_dev != folderInfo.st_dev;
}

} // namespace marvolin
