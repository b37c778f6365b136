// Saving a batch of files on Unix: temporary files beside the targets,
// flushed, then renamed into place back to back.
#include "FileBatch.h"

#include "Backups_unix.h"
#include "Descriptor_unix.h"
#include "Exception.h"
#include "FileMessages.h"
#include "FilePlaces_unix.h"
#include "Leftovers.h"
#include "SystemError.h"

#include <csignal>
#include <utility>
#include <vector>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/ioctl.h>
#ifdef __linux__
#include <linux/fs.h>
#endif
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// Attempts at a fresh temporary name before giving up.
constexpr int kNameAttempts = 100;

// A file-size limit makes writes fail, which a save reports; without this
// the system would end the program instead, losing the lists on screen.
void IgnoreFileSizeSignal()
{
    static const bool ignored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

// Gives the new file the replaced one's owner and group where the process
// may, or at least its group (a user may give a file any group of theirs),
// then its mode.
void TakeOwnerAndMode(int fd, const struct stat &existing)
{
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
            // Neither: the file is the user's own, in the user's group.
        }
    }
    ::fchmod(fd, existing.st_mode & 07777);
}

// Flags of a file or folder that forbid replacing it: append-only or
// immutable. Renaming over such a file fails, but only once the other files
// of the batch may have been renamed: it is found before.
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

// Whether a file is mounted over its name (a bind mount), which renaming
// another over it cannot replace: it is on another mount than its folder.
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

// Temporary names made during a commit, removed on every way out unless
// they were put in place.
class Temporaries {
public:
    ~Temporaries()
    {
        for (const std::string &name : names_)
            ::unlink(name.c_str());
    }
    void Add(std::string name) { names_.push_back(std::move(name)); }
    void Forget(const std::string &name) { std::erase(names_, name); }

private:
    std::vector<std::string> names_;
};

} // namespace

struct FileBatch::Pending {
    std::string path;      // as the caller named it, for messages
    std::string target;    // the file replaced, links followed
    std::string temporary; // empty once renamed
    Descriptor file;       // held open, and locked, until renamed
    bool exists = false;   // whether a file is replaced
    dev_t device = 0;      // and which
    ino_t inode = 0;
    bool keepBackup = false;

    Pending() = default;
    Pending(Pending &&other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)), temporary(std::exchange(other.temporary, {})),
          file(std::move(other.file)), exists(other.exists), device(other.device), inode(other.inode),
          keepBackup(other.keepBackup)
    {
    }
    Pending &operator=(Pending &&) = delete;
    ~Pending()
    {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
    }
};

FileBatch::FileBatch() = default;
FileBatch::~FileBatch() = default;

void FileBatch::Add(const std::string &path, const FillText &fill)
{
    IgnoreFileSizeSignal();
    Pending file;
    file.path = path;
    file.target = path;
    if (const int error = ResolveLinks(file.target))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    const std::string folder = FolderOf(file.target);
    if (const int error = MakeFolders(folder))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));

    struct stat existing {};
    const bool exists = ::stat(file.target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            throw EFCreateError(CreateErrorMessage(path, SystemErrorText(EISDIR)));
        // A pipe, device or socket would be replaced by a plain file.
        if (!S_ISREG(existing.st_mode))
            throw EFCreateError(CreateErrorMessage(path, kNotRegularFile));
        // Replacing needs only the folder's permission; a file its user may
        // not write stays as it is, as it would when opened for writing, and
        // so does another user's file in a folder anyone may write.
        if (::faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0)
            throw EFCreateError(CreateErrorMessage(path, SystemErrorText(errno)));
        if (OthersMayReplaceIn(folder, existing.st_uid))
            throw EFCreateError(CreateErrorMessage(path, SystemErrorText(EACCES)));
        if (IsMountPoint(file.target, folder))
            throw EFCreateError(CreateErrorMessage(path, kMountPoint));
        if (CannotBeReplaced(file.target) || CannotBeReplaced(folder))
            throw EFCreateError(CreateErrorMessage(path, SystemErrorText(EPERM)));
        file.exists = true;
        file.device = existing.st_dev;
        file.inode = existing.st_ino;
        file.keepBackup = !IsWrittenThisRun(file.target, existing);
    }
    for (const Pending &other : pending_)
        if (other.target == file.target ||
            (file.exists && other.exists && other.device == file.device && other.inode == file.inode))
            throw EFCreateError(CreateErrorMessage(path, SameFileReason(other.path)));
    RemoveLeftovers(folder, NameOf(file.target));

    // Private while it is written when it is to take an existing file's
    // mode; a new file gets the mode the user's umask gives.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
        file.temporary = TemporaryName(file.target);
        fd = ::open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        file.temporary.clear();
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    }
    file.file = Descriptor(fd);
    ::flock(fd, LOCK_EX); // marks it as a live save's: see RemoveLeftovers
    pending_.push_back(std::move(file));

    if (exists)
        TakeOwnerAndMode(fd, existing);
    // Written in pieces from where the bytes are kept, so that no second
    // copy of a large list is ever held in memory.
    const std::unique_ptr<char[]> scratch(new char[kPieceSize]);
    for (std::string_view piece; !(piece = fill(scratch.get(), kPieceSize)).empty();)
        if (!WriteAll(fd, piece.data(), piece.size()))
            throw EWriteError(kWriteError);
    if (::fsync(fd) != 0)
        throw EWriteError(kWriteError);
}

void FileBatch::Commit()
{
    Temporaries temporaries;
    // The backups first, before anything is replaced: each made under a
    // temporary name, then all put in place back to back, so that the
    // backups are a pair too.
    std::vector<std::pair<std::string, const Pending *>> backups;
    for (const Pending &file : pending_) {
        if (!file.keepBackup)
            continue;
        std::string temporary;
        if (const int error = MakeBackup(file.target, temporary))
            throw EFCreateError(CreateErrorMessage(file.target + ".bak", SystemErrorText(error)));
        temporaries.Add(temporary);
        backups.emplace_back(temporary, &file);
    }
    for (const auto &[temporary, file] : backups) {
        temporaries.Forget(temporary);
        if (const int error = PutBackupInPlace(temporary, file->target))
            throw EFCreateError(CreateErrorMessage(file->target + ".bak", SystemErrorText(error)));
    }
    // The files replaced stay alive under another name until every rename
    // is done: a rename then frees nothing (freeing a large file takes tens
    // of milliseconds), and the renames follow each other at once.
    for (const Pending &file : pending_) {
        if (!file.exists)
            continue;
        std::string alive = TemporaryName(file.target);
        if (::link(file.target.c_str(), alive.c_str()) == 0)
            temporaries.Add(std::move(alive)); // gone when the commit is
    }
    std::set<std::string> folders;
    for (Pending &file : pending_) {
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            throw EFCreateError(CreateErrorMessage(file.path, SystemErrorText(errno)));
        file.temporary.clear();
        struct stat written {};
        if (::fstat(file.file.get(), &written) == 0)
            RememberWritten(file.target, written);
        folders.insert(FolderOf(file.target));
    }
    pending_.clear();
    for (const std::string &folder : folders)
        if (!SyncFolder(folder))
            throw EWriteError(FlushErrorMessage(folder, SystemErrorText(errno)));
}
