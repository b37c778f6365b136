// SPDX-License-Identifier: GPL-3.0-or-later
// Links followed by hand, folders made and flushed, on Unix.
#include "FilePlaces_unix.h"

#include "Descriptor_unix.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>

namespace marvolin {

namespace {
// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinkHops = 40;

// Root running for another user (their HOME) makes folders in that user's
// home: they are that user's, not root's, or the user could never save.
void GiveToOwnerOfParent(const std::string &made)
{
    struct stat parent {};
    if (::geteuid() == 0 && ::stat(FolderOf(made).c_str(), &parent) == 0 && parent.st_uid != 0)
        if (::chown(made.c_str(), parent.st_uid, parent.st_gid) != 0) {
            // Left root's; the user's own save then says why it cannot.
        }
}
} // namespace

bool OthersMayReplaceIn(const std::string &folder, uid_t owner)
{
    struct stat place {};
    return ::stat(folder.c_str(), &place) == 0 && (place.st_mode & S_IWOTH) != 0 && owner != ::geteuid() &&
           owner != place.st_uid;
}

int ResolveLinks(std::string &path)
{
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0; // what is wrong with the path shows when it is written
        // As the kernel follows links (fs.protected_symlinks): never another
        // user's link in a folder anyone may write, where it may be a trap
        // pointing at this user's files.
        if (OthersMayReplaceIn(FolderOf(path), info.st_uid))
            return EACCES;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : FolderOf(path) + '/' + target;
    }
    return ELOOP;
}

int MakeFolders(const std::string &folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
            const std::string made = folder.substr(0, end);
            if (::mkdir(made.c_str(), 0700) == 0) {
                GiveToOwnerOfParent(made);
                // A new folder is on disk only once its parent's entry is.
                if (!SyncFolder(FolderOf(made)))
                    return errno;
            } else if (errno != EEXIST) {
                return errno;
            }
            if (end == std::string::npos)
                break;
        }
        if (::stat(folder.c_str(), &info) != 0)
            return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

bool SyncFolder(const std::string &folder)
{
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && (::fsync(dir.get()) == 0 || errno == EINVAL);
}

} // namespace marvolin
