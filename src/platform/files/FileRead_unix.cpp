// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a list file whole on Unix: regular files only, never waiting on
// a named pipe or device.
#include "files/FileRead.h"

#include "Backups_unix.h"
#include "Descriptor_unix.h"
#include "base/Exception.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"

#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace marvolin {

namespace {
// Why a file that is not a regular file cannot be loaded.
std::string NotRegularReason(mode_t mode)
{
    return S_ISDIR(mode) ? SystemErrorText(EISDIR) : kNotRegularFile;
}
} // namespace

std::uint64_t FileSize(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
}

bool FileExists(const std::string &path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

namespace {
std::int64_t ChangedNs(const struct stat &info)
{
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// The whole of an open file from its start, into a buffer of `size`
// bytes; fewer where it ended sooner.
std::size_t ReadFrom(int fd, char *bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EReadError(kReadError);
        if (got == 0)
            break; // the file shrank while being read
        done += static_cast<std::size_t>(got);
    }
    return done;
}
} // namespace

KeptFile::~KeptFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

KeptFile::KeptFile(KeptFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), changedNs_(other.changedNs_)
{
}

KeptFile &KeptFile::operator=(KeptFile &&other) noexcept
{
    std::swap(fd_, other.fd_);
    std::swap(size_, other.size_);
    std::swap(changedNs_, other.changedNs_);
    return *this;
}

bool KeptFile::Unchanged() const
{
    struct stat info {};
    return fd_ >= 0 && ::fstat(fd_, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size_ &&
           ChangedNs(info) == changedNs_;
}

FileText KeptFile::ReadAgain(AllocateText allocate) const
{
    if (!Unchanged())
        throw EReadError(kReadError);
    FileText text;
    text.bytes = allocate(static_cast<std::size_t>(size_));
    text.size = ReadFrom(fd_, text.bytes.get(), static_cast<std::size_t>(size_));
    if (text.size != size_ || !Unchanged())
        throw EReadError(kReadError);
    return text;
}

FileText ReadWholeFile(const std::string &path, AllocateText allocate, KeptFile *kept)
{
    // Opening a named pipe would wait for a writer, and a device or socket
    // is no list: look before opening, then check what was opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw EFOpenError(OpenErrorMessage(path, NotRegularReason(info.st_mode)));
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(errno)));
    if (::fstat(file.get(), &info) != 0)
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(errno)));
    if (!S_ISREG(info.st_mode))
        throw EFOpenError(OpenErrorMessage(path, NotRegularReason(info.st_mode)));

    FileText text;
    text.size = static_cast<std::size_t>(info.st_size);
    text.bytes = allocate(text.size);
    const std::size_t done = ReadFrom(file.get(), text.bytes.get(), text.size);
    // Known as read, so that a save of the same bytes need not read it.
    if (done == text.size)
        RememberSeen(info);
    if (kept && done == text.size) {
        *kept = KeptFile();
        kept->fd_ = file.release();
        kept->size_ = text.size;
        kept->changedNs_ = ChangedNs(info);
    }
    text.size = done;
    return text;
}

bool ReadingSideBySidePays()
{
    return true;
}

} // namespace marvolin
