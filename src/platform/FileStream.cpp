#include "platform/FileStream.h"

#include "platform/Exception.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#ifdef _WIN32
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#else
#include <QRandomGenerator>

#include <climits>
#include <csignal>
#include <ctime>
#include <map>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string CreateErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot create file \"" + FullPath(path) + "\". " + reason;
}

std::string OpenErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot open file \"" + FullPath(path) + "\". " + reason;
}

const char *const kWriteError = "Stream write error";
const char *const kReadError = "Stream read error";

// Bytes that must be put together first are, in pieces of this size: large
// enough that the calls cost nothing beside the copying, small enough to stay
// in the processor's cache.
constexpr std::size_t kPieceSize = 256 * 1024;

} // namespace

FileBatch::FileBatch() = default;
FileBatch::~FileBatch() = default;

#ifndef _WIN32

namespace {

// Closes a descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

const char *const kNotRegularFile = "Not a regular file";

// Why a file that is not a regular file cannot be loaded.
std::string NotRegularReason(mode_t mode)
{
    return S_ISDIR(mode) ? SystemErrorText(EISDIR) : kNotRegularFile;
}

// Writes all bytes, going on after partial writes; false on a failure or
// when the system stops taking bytes (disk full, file-size limit).
bool WriteAll(int fd, const char *bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links from `path` to the file they end at, which need not
// exist yet (a dangling link's target is created). Returns 0 or the error.
int ResolveLinks(std::string &path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0; // what is wrong with the path shows when it is written
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : FolderOf(path) + '/' + target;
    }
    return ELOOP;
}

// Makes the folder and any missing folder above it, private to the user as
// the XDG base directory rules ask. Returns 0 or the error that stopped it.
int MakeFolders(const std::string &folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
            if (::mkdir(folder.substr(0, end).c_str(), 0700) != 0 && errno != EEXIST)
                return errno;
            if (end == std::string::npos)
                break;
        }
        if (::stat(folder.c_str(), &info) != 0)
            return errno;
    }
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// A save names its temporary files "<file>.<digits>.tmp".
std::string TemporaryName(const std::string &file)
{
    return file + '.' + std::to_string(QRandomGenerator::global()->generate()) + ".tmp";
}

bool IsTemporaryOf(std::string_view entry, std::string_view name)
{
    constexpr std::string_view kSuffix = ".tmp";
    if (entry.size() < name.size() + 1 + 1 + kSuffix.size() || !entry.starts_with(name) ||
        entry[name.size()] != '.' || !entry.ends_with(kSuffix))
        return false;
    const std::string_view number = entry.substr(name.size() + 1, entry.size() - name.size() - 1 - kSuffix.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

// Empty temporary files this old are taken for leftovers too.
constexpr std::time_t kStaleEmptySeconds = 3600;

// Removes the temporary files that dead saves of the file `name` left in
// its folder: they are full-size copies, and on a nearly full disk they
// would make every later save fail. A save under way holds a lock on its
// temporary file from before its first byte until it is renamed, so one
// that is unlocked and not empty belongs to no live save. An empty one may
// be a save's that has not locked it yet, so it goes only once it is old.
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
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (info.st_size > 0 || info.st_mtime < std::time(nullptr) - kStaleEmptySeconds)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Which file stands at a path: the same inode with the same size and
// modification time is the same file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::timespec modified{};

    explicit FileIdentity(const struct stat &info)
        : device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim)
    {
    }
    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

// The files this run put in place, by the path they took. A file found
// there that this run did not write is what the run's first save replaces.
std::map<std::string, FileIdentity> &WrittenThisRun()
{
    static std::map<std::string, FileIdentity> files;
    return files;
}

bool IsWrittenThisRun(const std::string &path, const struct stat &info)
{
    const auto written = WrittenThisRun().find(path);
    return written != WrittenThisRun().end() && written->second == FileIdentity(info);
}

// A file-size limit makes writes fail, which a save reports; without this
// the system would end the program instead, losing the lists on screen.
void IgnoreFileSizeSignal()
{
    static const bool ignored = ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)ignored;
}

// Copies a file's bytes and, where the file system keeps modes, its mode:
// the backup where a hard link cannot be made (a file system without hard
// links, or a file with as many links as it may have).
int CopyFile(const std::string &from, const std::string &to)
{
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return errno;
    const Descriptor copy(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (copy.get() < 0)
        return errno;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        errno = 0;
        if (!WriteAll(copy.get(), buffer, static_cast<std::size_t>(got)))
            return errno != 0 ? errno : ENOSPC; // the system stopped taking bytes
    }
    if (::fchmod(copy.get(), info.st_mode & 07777) != 0) {
        // A file system without modes (FAT) keeps none.
    }
    return ::fsync(copy.get()) == 0 ? 0 : errno;
}

// Flushes a folder's entries to disk; a file system that cannot flush a
// folder has nothing to flush.
bool SyncFolder(const std::string &folder)
{
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() >= 0 && (::fsync(dir.get()) == 0 || errno == EINVAL);
}

} // namespace

struct FileBatch::Pending {
    std::string path;      // as the caller named it, for messages
    std::string target;    // the file replaced, links followed
    std::string temporary; // empty once renamed
    Descriptor file;       // held open, and locked, until renamed
    bool keepBackup = false;

    Pending() = default;
    Pending(Pending &&other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)),
          temporary(std::exchange(other.temporary, {})), file(std::move(other.file)), keepBackup(other.keepBackup)
    {
    }
    Pending &operator=(Pending &&) = delete;
    ~Pending()
    {
        if (!temporary.empty())
            ::unlink(temporary.c_str());
    }
};

std::string FullPath(const std::string &path)
{
    if (path.starts_with('/'))
        return path;
    std::string folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), folder.size()))
        return path;
    folder.resize(std::strlen(folder.c_str()));
    return folder + '/' + path;
}

std::uint64_t FileSize(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
}

FileText ReadWholeFile(const std::string &path, AllocateText allocate)
{
    // Opening a named pipe would wait for a writer, and a device or socket
    // is no list: look before opening, then check what was opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw EFOpenError(OpenErrorMessage(path, NotRegularReason(info.st_mode)));
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(errno)));
    if (::fstat(file.get(), &info) != 0)
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(errno)));
    if (!S_ISREG(info.st_mode))
        throw EFOpenError(OpenErrorMessage(path, NotRegularReason(info.st_mode)));

    FileText text;
    text.size = static_cast<std::size_t>(info.st_size);
    text.bytes = allocate(text.size);
    std::size_t done = 0;
    while (done < text.size) {
        const ssize_t got = ::read(file.get(), text.bytes.get() + done, text.size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError(kReadError);
        if (got == 0)
            break; // the file shrank while being read
        done += static_cast<std::size_t>(got);
    }
    text.size = done;
    return text;
}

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
        // Replacing needs only the folder's permission; a file its user may
        // not write stays as it is, as it would when opened for writing.
        if (::faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0)
            throw EFCreateError(CreateErrorMessage(path, SystemErrorText(errno)));
        file.keepBackup = S_ISREG(existing.st_mode) && !IsWrittenThisRun(file.target, existing);
    }
    RemoveLeftovers(folder, NameOf(file.target));

    // Private while it is written when it is to take an existing file's
    // mode; a new file gets the mode the user's umask gives.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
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

    if (exists) {
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
                // Only where the process may give the file away.
            }
        }
        ::fchmod(fd, existing.st_mode & 07777);
    }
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
    // The backups first: a file's old content is linked to "<file>.bak"
    // (atomically, through a temporary name) before anything is replaced.
    for (const Pending &file : pending_) {
        if (!file.keepBackup)
            continue;
        const std::string backup = file.target + ".bak";
        RemoveLeftovers(FolderOf(backup), NameOf(backup));
        Pending link;
        link.path = backup;
        link.temporary = TemporaryName(backup);
        int error = ::link(file.target.c_str(), link.temporary.c_str()) == 0 ? 0 : errno;
        if (error == EPERM || error == EOPNOTSUPP || error == EMLINK)
            error = CopyFile(file.target, link.temporary);
        if (error == 0 && ::rename(link.temporary.c_str(), backup.c_str()) != 0)
            error = errno;
        if (error != 0)
            throw EFCreateError(CreateErrorMessage(backup, SystemErrorText(error)));
        link.temporary.clear();
    }
    std::set<std::string> folders;
    for (Pending &file : pending_) {
        if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
            throw EFCreateError(CreateErrorMessage(file.path, SystemErrorText(errno)));
        file.temporary.clear();
        struct stat written {};
        if (::fstat(file.file.get(), &written) == 0)
            WrittenThisRun().insert_or_assign(file.target, FileIdentity(written));
        folders.insert(FolderOf(file.target));
    }
    pending_.clear();
    for (const std::string &folder : folders)
        if (!SyncFolder(folder))
            throw EWriteError(kWriteError);
}

#else // _WIN32: Qt's file classes, with their own wording of the reason.

struct FileBatch::Pending {
    std::unique_ptr<QSaveFile> file;
};

std::string FullPath(const std::string &path)
{
    const QString full = QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath();
    return QDir::toNativeSeparators(full).toLocal8Bit().toStdString();
}

std::uint64_t FileSize(const std::string &path)
{
    const QFileInfo info(QString::fromLocal8Bit(path));
    return info.isFile() ? static_cast<std::uint64_t>(info.size()) : 0;
}

FileText ReadWholeFile(const std::string &path, AllocateText allocate)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(OpenErrorMessage(path, TrimErrorText(file.errorString().toLocal8Bit().toStdString())));
    FileText text;
    text.size = static_cast<std::size_t>(file.size());
    text.bytes = allocate(text.size);
    const qint64 got = file.read(text.bytes.get(), static_cast<qint64>(text.size));
    if (got < 0)
        throw EReadError(kReadError);
    text.size = static_cast<std::size_t>(got);
    return text;
}

void FileBatch::Add(const std::string &path, const FillText &fill)
{
    const QString name = QString::fromLocal8Bit(path);
    QDir().mkpath(QFileInfo(name).absolutePath());
    auto file = std::make_unique<QSaveFile>(name);
    if (!file->open(QIODevice::WriteOnly))
        throw EFCreateError(CreateErrorMessage(path, TrimErrorText(file->errorString().toLocal8Bit().toStdString())));
    pending_.push_back(Pending{std::move(file)});
    const std::unique_ptr<char[]> scratch(new char[kPieceSize]);
    for (std::string_view piece; !(piece = fill(scratch.get(), kPieceSize)).empty();)
        if (pending_.back().file->write(piece.data(), static_cast<qint64>(piece.size())) != static_cast<qint64>(piece.size()))
            throw EWriteError(kWriteError);
}

void FileBatch::Commit()
{
    for (Pending &file : pending_)
        if (!file.file->commit())
            throw EWriteError(kWriteError);
    pending_.clear();
}

#endif
