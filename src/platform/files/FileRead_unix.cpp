// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a list file whole on Unix: regular files only, never waiting on
// a named pipe or device.
#include "files/FileRead.h"

#include "Backups_unix.h"
#include "Descriptor_unix.h"
#include "base/Exception.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"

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
    // Known as read, so that a save of the same bytes need not read it.
    if (done == text.size)
        RememberSeen(info);
    text.size = done;
    return text;
}

} // namespace marvolin
