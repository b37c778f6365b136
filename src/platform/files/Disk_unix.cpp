// SPDX-License-Identifier: GPL-3.0-or-later
// What a save asks of the system, on Unix.
#include "Disk.h"

#include "Backups_unix.h"
#include "Descriptor_unix.h"
#include "files/FileMessages.h"
#include "FilePlaces_unix.h"
#include "FileTraits_unix.h"
#include "base/Exception.h"
#include "files/SystemError.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include <dirent.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace marvolin::disk {

const int kNameTaken = EEXIST;
const int kAccessDenied = EACCES;

namespace {

// A file-size limit makes writes fail, which a save reports; without this
// the system would end the program instead, losing the lists on screen.
void IgnoreFileSizeSignal()
{
    static const bool ignored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

// A path as the system takes it: itself, or where it is longer than a path
// may be (a new file's name beside a list whose path is nearly as long),
// its name reached through its folder, held open meanwhile.
class SystemPath {
public:
    explicit SystemPath(const std::string &path)
    {
        if (path.size() < PATH_MAX - 1) {
            path_ = path;
            return;
        }
        folder_ = Descriptor(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        path_ = folder_.get() < 0 ? path : "/proc/self/fd/" + std::to_string(folder_.get()) + '/' + NameOf(path);
    }
    const char *c_str() const { return path_.c_str(); }

private:
    Descriptor folder_;
    std::string path_;
};

int Fd(const OpenFile &file)
{
    return static_cast<int>(file.get());
}

// How many names the file has besides its own and its backup's (a save
// stopped between its backups and its renames leaves the backup a link).
nlink_t OtherNames(const std::string &target, const struct stat &existing)
{
    struct stat backup {};
    const bool backupIsIt = ::stat((target + ".bak").c_str(), &backup) == 0 && backup.st_dev == existing.st_dev &&
                            backup.st_ino == existing.st_ino;
    return existing.st_nlink - 1 - backupIsIt;
}

// Copies a file's bytes and, where the file system keeps modes, its mode.
int CopyFile(const std::string &from, const std::string &to)
{
    const Descriptor source(::open(SystemPath(from).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return errno;
    const Descriptor copy(::open(SystemPath(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (copy.get() < 0)
        return errno;
    if (const int error = CopyAll(source.get(), copy.get()))
        return error;
    if (::fchmod(copy.get(), info.st_mode & 07777) != 0) {
        // A file system without modes (FAT) keeps none.
    }
    return ::fsync(copy.get()) == 0 ? 0 : errno;
}

} // namespace

void OpenFile::Close()
{
    if (handle_ != kNone)
        ::close(static_cast<int>(std::exchange(handle_, kNone)));
}

Examined Examine(const std::string &path)
{
    IgnoreFileSizeSignal();
    Examined found;
    found.target = path;
    if (const int error = ResolveLinks(found.target))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    const std::string folder = FolderOf(found.target);
    if (const int error = MakeFolders(folder))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    found.besideWritable = CanCreateIn(folder);

    struct stat existing {};
    if (::stat(found.target.c_str(), &existing) != 0)
        return found;
    if (S_ISDIR(existing.st_mode))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(EISDIR)));
    // A pipe, device or socket would be replaced by a plain file.
    if (!S_ISREG(existing.st_mode))
        throw EFCreateError(CreateErrorMessage(path, kNotRegularFile));
    // Replacing needs only the folder's permission; a file its user may not
    // write stays as it is, as it would when opened for writing, and so does
    // another user's file in a folder anyone may write.
    if (::faccessat(AT_FDCWD, found.target.c_str(), W_OK, AT_EACCESS) != 0)
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(errno)));
    if (OthersMayReplaceIn(folder, existing.st_uid))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(EACCES)));
    if (IsMountPoint(found.target, folder))
        throw EFCreateError(CreateErrorMessage(path, kMountPoint));
    if (CannotBeReplaced(found.target) || CannotBeReplaced(folder))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(EPERM)));
    found.exists = true;
    found.identity = std::to_string(existing.st_dev) + ':' + std::to_string(existing.st_ino);
    found.backUp = !IsWrittenThisRun(found.target, existing);
    found.asSeen = IsSeen(existing);
    // What would stop the backup taking its name is found now, before the
    // batch's record: after it, the batch could not end.
    struct stat backup {};
    const std::string backupPath = found.target + ".bak";
    if (found.backUp && ::lstat(backupPath.c_str(), &backup) == 0) {
        if (S_ISDIR(backup.st_mode))
            throw EFCreateError(CreateErrorMessage(backupPath, SystemErrorText(EISDIR)));
        if (OthersMayReplaceIn(folder, backup.st_uid))
            throw EFCreateError(CreateErrorMessage(backupPath, SystemErrorText(EACCES)));
    }
    found.mustWriteOver = OtherNames(found.target, existing) > 0;
    return found;
}

int CreateNew(const std::string &path, bool keepPrivate, OpenFile &file)
{
    const int fd = ::open(SystemPath(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, keepPrivate ? 0600 : 0666);
    if (fd < 0)
        return errno;
    file = OpenFile(fd);
    ::flock(fd, LOCK_EX); // marks it as a live save's: see RemoveLeftovers
    // Root saving in another user's folder (their HOME) saves their lists:
    // a new file is theirs, or they could never replace it.
    struct stat folder {};
    if (!keepPrivate && ::geteuid() == 0 && ::stat(FolderOf(path).c_str(), &folder) == 0 && folder.st_uid != 0)
        if (::fchown(fd, folder.st_uid, folder.st_gid) != 0) {
            // Left root's: the user's own save then says why it cannot.
        }
    return 0;
}

int WriteAll(const OpenFile &file, std::string_view bytes)
{
    errno = 0;
    if (marvolin::WriteAll(Fd(file), bytes.data(), bytes.size()))
        return 0;
    return errno != 0 ? errno : kShortWrite;
}

int FlushFile(const OpenFile &file)
{
    return ::fsync(Fd(file)) == 0 ? 0 : errno;
}

bool TakeTraits(const OpenFile &file, const Examined &replaced)
{
    struct stat existing {};
    return ::stat(replaced.target.c_str(), &existing) == 0 && marvolin::TakeTraits(Fd(file), replaced.target, existing);
}

int CheckWriteOver(const std::string &target, std::uint64_t size)
{
    const Descriptor file(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
#ifdef __linux__
    // Room reserved now cannot run out halfway through writing it over.
    if (size > 0 && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
#else
    (void)size;
#endif
    return 0;
}

int FlushFolder(const std::string &folder)
{
    return SyncFolder(folder) ? 0 : errno;
}

int Rename(const std::string &from, const std::string &to)
{
    return ::rename(SystemPath(from).c_str(), SystemPath(to).c_str()) == 0 ? 0 : errno;
}

int Replace(const std::string &from, const std::string &to)
{
    // The new file took the old one's traits when it was made.
    return Rename(from, to);
}

int LinkOrCopy(const std::string &from, const std::string &to, bool copy)
{
    const int error = copy ? EPERM : ::link(SystemPath(from).c_str(), SystemPath(to).c_str()) == 0 ? 0 : errno;
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK && error != EXDEV)
        return error;
    const int failed = CopyFile(from, to);
    if (failed != 0 && failed != EEXIST)
        Remove(to);
    return failed;
}

int WriteOver(const std::string &from, const std::string &to)
{
    const Descriptor source(::open(SystemPath(from).c_str(), O_RDONLY | O_CLOEXEC));
    const Descriptor target(::open(SystemPath(to).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (source.get() < 0 || target.get() < 0)
        return errno;
    if (const int error = CopyAll(source.get(), target.get()))
        return error;
    const off_t size = ::lseek(source.get(), 0, SEEK_CUR);
    if (size < 0 || ::ftruncate(target.get(), size) != 0 || ::fsync(target.get()) != 0)
        return errno;
    return 0;
}

int Remove(const std::string &path)
{
    return ::unlink(SystemPath(path).c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

bool Exists(const std::string &path)
{
    struct stat info {};
    return ::lstat(SystemPath(path).c_str(), &info) == 0;
}

int ReadSmall(const std::string &path, std::string &bytes)
{
    const Descriptor file(::open(SystemPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    char buffer[4096];
    for (ssize_t got; (got = ::read(file.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return 0;
}

bool CanCreateIn(const std::string &folder)
{
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

int MakeFolders(const std::string &folder)
{
    return marvolin::MakeFolders(folder);
}

int MakeFolder(const std::string &folder)
{
    if (::mkdir(SystemPath(folder).c_str(), 0700) != 0)
        return errno;
    // Root saving in another user's folder makes theirs, as for a file.
    struct stat parent {};
    if (::geteuid() == 0 && ::stat(FolderOf(folder).c_str(), &parent) == 0 && parent.st_uid != 0)
        if (::chown(SystemPath(folder).c_str(), parent.st_uid, parent.st_gid) != 0) {
            // Left root's: the user's own save then makes a folder of its own.
        }
    return 0;
}

int RenameFolder(const std::string &from, const std::string &to)
{
    return Rename(from, to);
}

int RemoveFolder(const std::string &folder)
{
    return ::rmdir(SystemPath(folder).c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

std::vector<std::string> FolderEntries(const std::string &folder, bool folders)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(SystemPath(folder).c_str());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            (folders ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool SizeOf(const std::string &path, std::uint64_t &size)
{
    struct stat info {};
    if (::stat(SystemPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool SameBytes(const std::string &one, const std::string &other)
{
    // Regular files only: a named pipe put at either name is never waited on.
    const auto open = [](const std::string &path) {
        Descriptor file(::open(SystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat info {};
        if (file.get() >= 0 && (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)))
            return Descriptor(-1);
        return file;
    };
    const Descriptor first = open(one), second = open(other);
    if (first.get() < 0 || second.get() < 0)
        return false;
    const std::unique_ptr<char[]> buffer(new char[2 * kPieceSize]);
    char *const mine = buffer.get(), *const theirs = buffer.get() + kPieceSize;
    for (;;) {
        const ssize_t got = ::read(first.get(), mine, kPieceSize);
        if (got < 0)
            return false;
        ssize_t have = 0;
        while (have < got) {
            const ssize_t part = ::read(second.get(), theirs + have, static_cast<std::size_t>(got - have));
            if (part <= 0)
                return false;
            have += part;
        }
        if (got == 0) // the other ends here too
            return ::read(second.get(), theirs, 1) == 0;
        if (std::memcmp(mine, theirs, static_cast<std::size_t>(got)) != 0)
            return false;
    }
}

std::string IdentityOf(const std::string &path)
{
    struct stat info {};
    if (::stat(SystemPath(path).c_str(), &info) != 0)
        return {};
    return std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
}

bool UsersAlone(const std::string &path)
{
    const uid_t user = ::geteuid();
    const auto alone = [user](const struct stat &info) {
        const bool othersMayWrite =
            (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getegid());
        return (info.st_uid == user || info.st_uid == 0) && !(S_ISDIR(info.st_mode) && othersMayWrite);
    };
    struct stat it {
    }, folder{};
    return ::lstat(SystemPath(path).c_str(), &it) == 0 && !S_ISLNK(it.st_mode) && alone(it) &&
           ::stat(SystemPath(FolderOf(path)).c_str(), &folder) == 0 && alone(folder);
}

bool LocalTime(std::int64_t when, std::tm &local)
{
    const std::time_t time = static_cast<std::time_t>(when);
    return ::localtime_r(&time, &local) != nullptr;
}

std::size_t EntryCount(const std::string &folder)
{
    std::size_t count = 0;
    DIR *dir = ::opendir(SystemPath(folder).c_str());
    if (!dir)
        return 0;
    while (const dirent *entry = ::readdir(dir))
        count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
    ::closedir(dir);
    return count;
}

void RememberWritten(const std::string &target)
{
    struct stat written {};
    if (::stat(target.c_str(), &written) == 0)
        marvolin::RememberWritten(target, written);
}

void OnFork(void (*prepare)(), void (*parent)(), void (*child)())
{
    ::pthread_atfork(prepare, parent, child);
}

} // namespace marvolin::disk
