// Saving a batch of files on Unix: temporary files beside the targets,
// flushed, then renamed into place back to back.
#include "files/FileBatch.h"

#include "Backups_unix.h"
#include "Descriptor_unix.h"
#include "base/Exception.h"
#include "FileMessages.h"
#include "FilePlaces_unix.h"
#include "FileTraits_unix.h"
#include "InPlace_unix.h"
#include "Leftovers.h"
#include "files/SystemError.h"

#include <csignal>
#include <utility>
#include <vector>
#include <memory>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace marvolin {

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

// How many names the file has besides its own and its backup's (a save
// killed between its backups and its renames leaves the backup a link).
nlink_t OtherNames(const std::string &target, const struct stat &existing)
{
    struct stat backup {};
    const bool backupIsIt = ::stat((target + ".bak").c_str(), &backup) == 0 && backup.st_dev == existing.st_dev &&
                            backup.st_ino == existing.st_ino;
    return existing.st_nlink - 1 - backupIsIt;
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
    std::string temporary; // empty once renamed, or when there is none
    Descriptor file;       // the new bytes, held open and locked until used
    bool exists = false;   // whether a file is replaced
    dev_t device = 0;      // and which
    ino_t inode = 0;
    bool keepBackup = false;
    // Written over rather than replaced: the file itself, open for writing.
    bool inPlace = false;
    Descriptor original;
    off_t size = 0;

    Pending() = default;
    Pending(Pending &&other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)), temporary(std::exchange(other.temporary, {})),
          file(std::move(other.file)), exists(other.exists), device(other.device), inode(other.inode),
          keepBackup(other.keepBackup), inPlace(other.inPlace), original(std::move(other.original)), size(other.size)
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
    // First, so that the links dead saves made count no more.
    RemoveLeftovers(folder, NameOf(file.target));
    RemoveLeftovers(folder, NameOf(file.target) + ".bak");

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

    // The new bytes go to a temporary file beside the file, private while
    // they are written when it is to take an existing file's mode (a new
    // file gets the mode the user's umask gives). In a folder the user may
    // not write, an existing file is written over, from a staging file
    // elsewhere; no backup can be kept beside it.
    int fd = -1;
    if (exists && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        file.inPlace = true;
        file.keepBackup = false;
        fd = OpenStagingElsewhere();
    } else {
        for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
            file.temporary = TemporaryName(file.target);
            fd = ::open(file.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        const int error = errno;
        file.temporary.clear();
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    }
    file.file = Descriptor(fd);
    ::flock(fd, LOCK_EX); // marks it as a live save's: see RemoveLeftovers
    if (exists && !file.inPlace) {
        // Renaming would lose the file's other names, or what the new file
        // could not be given: the file is written over instead.
        file.inPlace = OtherNames(file.target, existing) > 0 || !TakeTraits(fd, file.target, existing);
    }
    pending_.push_back(std::move(file));
    Pending &added = pending_.back();

    // Written in pieces from where the bytes are kept, so that no second
    // copy of a large list is ever held in memory.
    const std::unique_ptr<char[]> scratch(new char[kPieceSize]);
    for (std::string_view piece; !(piece = fill(scratch.get(), kPieceSize)).empty(); added.size += piece.size())
        if (!WriteAll(fd, piece.data(), piece.size()))
            throw EWriteError(kWriteError);
    if (!added.inPlace) {
        if (::fsync(fd) != 0)
            throw EWriteError(kWriteError);
        return;
    }
    // Whatever would stop the file being written over is found now, while
    // nothing has changed.
    added.original = Descriptor(::open(added.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (added.original.get() < 0)
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(errno)));
    if (const int error = ReserveRoom(added.original.get(), added.size))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
}

void FileBatch::Commit()
{
    Temporaries temporaries;
    // The backups first, before anything is replaced: each made under a
    // temporary name, then all put in place back to back, so that the
    // backups are a pair too. A file to be written over is copied.
    std::vector<std::pair<std::string, const Pending *>> backups;
    for (const Pending &file : pending_) {
        if (!file.keepBackup)
            continue;
        std::string temporary;
        if (const int error = MakeBackup(file.target, file.inPlace, temporary))
            throw EFCreateError(CreateErrorMessage(file.target + ".bak", SystemErrorText(error)));
        temporaries.Add(temporary);
        backups.emplace_back(temporary, &file);
    }
    for (const auto &[temporary, file] : backups) {
        temporaries.Forget(temporary);
        if (const int error = PutBackupInPlace(temporary, file->target))
            throw EFCreateError(CreateErrorMessage(file->target + ".bak", SystemErrorText(error)));
    }
    // Files written over first: that takes as long as writing them, and a
    // failure then leaves the others as they were.
    for (Pending &file : pending_) {
        if (!file.inPlace)
            continue;
        if (WriteOver(file.original.get(), file.file.get(), file.size) != 0)
            throw EWriteError(kWriteError);
        struct stat written {};
        if (::fstat(file.original.get(), &written) == 0)
            RememberWritten(file.target, written);
    }
    // The files replaced stay alive under another name until every rename
    // is done: a rename then frees nothing (freeing a large file takes tens
    // of milliseconds), and the renames follow each other at once.
    for (const Pending &file : pending_) {
        if (!file.exists || file.inPlace)
            continue;
        std::string alive = TemporaryName(file.target);
        if (::link(file.target.c_str(), alive.c_str()) == 0)
            temporaries.Add(std::move(alive)); // gone when the commit is
    }
    std::set<std::string> folders;
    for (Pending &file : pending_) {
        if (file.inPlace)
            continue;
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

} // namespace marvolin
