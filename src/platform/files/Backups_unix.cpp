// The run's backups on Unix: which files the run wrote, and "<file>.bak".
#include "Backups_unix.h"

#include "Descriptor_unix.h"
#include "FilePlaces_unix.h"
#include "Leftovers.h"

#include <ctime>
#include <map>

#include <fcntl.h>

namespace marvolin {

namespace {

bool operator==(const std::timespec &one, const std::timespec &other)
{
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

// Which file stands at a path: the same inode with the same size and times
// of change is the same file. (A program that rewrites a file keeping its
// size and modification time still changes its change time.)
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::timespec modified{};
    std::timespec changed{};

    explicit FileIdentity(const struct stat &info)
        : device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim), changed(info.st_ctim)
    {
    }
    bool operator==(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode && size == other.size && modified == other.modified &&
               changed == other.changed;
    }
};

// The files this run put in place, by the path they took.
std::map<std::string, FileIdentity> &WrittenThisRun()
{
    static std::map<std::string, FileIdentity> files;
    return files;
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
    if (const int error = CopyAll(source.get(), copy.get()))
        return error;
    if (::fchmod(copy.get(), info.st_mode & 07777) != 0) {
        // A file system without modes (FAT) keeps none.
    }
    return ::fsync(copy.get()) == 0 ? 0 : errno;
}

} // namespace

bool IsWrittenThisRun(const std::string &path, const struct stat &info)
{
    const auto written = WrittenThisRun().find(path);
    return written != WrittenThisRun().end() && written->second == FileIdentity(info);
}

void RememberWritten(const std::string &path, const struct stat &info)
{
    WrittenThisRun().insert_or_assign(path, FileIdentity(info));
}

int MakeBackup(const std::string &target, bool copy, std::string &temporary)
{
    const std::string backup = target + ".bak";
    RemoveLeftovers(FolderOf(backup), NameOf(backup));
    temporary = TemporaryName(backup);
    int error = copy ? EPERM : ::link(target.c_str(), temporary.c_str()) == 0 ? 0 : errno;
    if (error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == EXDEV)
        error = CopyFile(target, temporary);
    if (error != 0) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
    return error;
}

int PutBackupInPlace(const std::string &temporary, const std::string &target)
{
    if (::rename(temporary.c_str(), (target + ".bak").c_str()) == 0) {
        // Renaming a link over another link of the same file does nothing:
        // so when a killed save left the backup a link to the file.
        ::unlink(temporary.c_str());
        return 0;
    }
    const int error = errno;
    ::unlink(temporary.c_str());
    return error;
}

} // namespace marvolin
