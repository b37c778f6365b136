// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/LargeBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace marvolin {

// Reading a list file whole. Paths are bytes in the program's encoding,
// used as they stand. Failures are raised as EFOpenError and EReadError
// with the platform's reasons.

struct FileText {
    LargeBytes bytes;
    std::size_t size = 0;
};

// Makes a buffer for a file's text of this many bytes (the reader's caller
// decides what room its use needs beyond them).
using AllocateText = LargeBytes (*)(std::size_t size);

// A file read whole, kept open so that the same bytes can be read again
// while nothing writes to it: a save's rename over its name, or a removal,
// leaves them. Only on Unix; on Windows an open file could not be replaced,
// so none is kept there.
class KeptFile {
public:
    KeptFile() = default;
    ~KeptFile();
    KeptFile(KeptFile &&other) noexcept;
    KeptFile &operator=(KeptFile &&other) noexcept;

    // Whether it is open and still has the size and time of its last change
    // it had when read.
    bool Unchanged() const;
    // Its bytes again, as a whole read gave them; EReadError where it has
    // changed since.
    FileText ReadAgain(AllocateText allocate) const;

private:
    friend FileText ReadWholeFile(const std::string &, AllocateText, KeptFile *);
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::int64_t changedNs_ = 0;
};

// Reads the whole of an existing regular file with one read into a buffer
// from `allocate`; creates nothing. Anything else (a folder, a named pipe, a
// device, a socket) is refused at once, without waiting on it. `kept`, where
// given, keeps the file open as read (where the system allows).
FileText ReadWholeFile(const std::string &path, AllocateText allocate, KeptFile *kept = nullptr);

// The size of the file at path (links followed), or 0 when there is none.
std::uint64_t FileSize(const std::string &path);
// Whether a file (not a folder) stands at path, links followed.
bool FileExists(const std::string &path);

// Whether two large files read on two threads side by side come sooner than
// one after the other. Not on Windows: under Wine two lists read side by
// side took twice as long as one after the other (2 x 1,000,000 titles:
// 280-390 ms against 126-149), and how Windows itself fares could not be
// measured here.
bool ReadingSideBySidePays();

} // namespace marvolin
