// SPDX-License-Identifier: GPL-3.0-or-later
// Which files this run wrote, on Unix: their backups are not taken again.
#include "Backups_unix.h"

#include <ctime>
#include <map>
#include <utility>

#include <sys/stat.h>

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

// Those read whole or written, by device and inode.
std::map<std::pair<dev_t, ino_t>, FileIdentity> &SeenThisRun()
{
    static std::map<std::pair<dev_t, ino_t>, FileIdentity> files;
    return files;
}

} // namespace

void RememberSeen(const struct stat &info)
{
    SeenThisRun().insert_or_assign(std::pair(info.st_dev, info.st_ino), FileIdentity(info));
}

bool IsSeen(const struct stat &info)
{
    const auto seen = SeenThisRun().find(std::pair(info.st_dev, info.st_ino));
    return seen != SeenThisRun().end() && seen->second == FileIdentity(info);
}

bool IsWrittenThisRun(const std::string &path, const struct stat &info)
{
    const auto written = WrittenThisRun().find(path);
    return written != WrittenThisRun().end() && written->second == FileIdentity(info);
}

void RememberWritten(const std::string &path, const struct stat &info)
{
    WrittenThisRun().insert_or_assign(path, FileIdentity(info));
    RememberSeen(info);
}

} // namespace marvolin
