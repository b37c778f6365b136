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
#include <memory>
#include <set>

#include <fcntl.h>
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

} // namespace

struct FileBatch::Pending {
    std::string path;      // as the caller named it, for messages
    std::string target;    // the file replaced, links followed
    std::string temporary; // empty once renamed
    Descriptor file;       // held open, and locked, until renamed
    bool keepBackup = false;

    Pending() = default;
    Pending(Pending &&other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)), temporary(std::exchange(other.temporary, {})),
          file(std::move(other.file)), keepBackup(other.keepBackup)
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
        // not write stays as it is, as it would when opened for writing.
        if (::faccessat(AT_FDCWD, file.target.c_str(), W_OK, AT_EACCESS) != 0)
            throw EFCreateError(CreateErrorMessage(path, SystemErrorText(errno)));
        file.keepBackup = !IsWrittenThisRun(file.target, existing);
    }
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
    // The backups first, before anything is replaced.
    for (const Pending &file : pending_)
        if (file.keepBackup)
            if (const int error = KeepBackup(file.target))
                throw EFCreateError(CreateErrorMessage(file.target + ".bak", SystemErrorText(error)));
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
            throw EWriteError(kWriteError);
}
