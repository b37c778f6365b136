// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/FileMessages.h"

#include <cerrno>
#include <cstddef>
#include <memory>
#include <utility>

#include <unistd.h>

namespace marvolin {

// A file descriptor closed on every path out.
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
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Writes all bytes, going on after partial writes; false on a failure or
// when the system stops taking bytes (disk full, file-size limit).
inline bool WriteAll(int fd, const char *bytes, std::size_t size)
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

// Copies what is left of `from` from where it stands to `to`. Returns 0 or
// the error (ENOSPC when the system stops taking bytes).
inline int CopyAll(int from, int to)
{
    const std::unique_ptr<char[]> buffer(new char[kPieceSize]);
    for (;;) {
        const ssize_t got = ::read(from, buffer.get(), kPieceSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        errno = 0;
        if (!WriteAll(to, buffer.get(), static_cast<std::size_t>(got)))
            return errno != 0 ? errno : ENOSPC;
    }
}

} // namespace marvolin
