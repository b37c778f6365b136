#pragma once

#include "platform/LargeBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reads and writes for the list files. Paths are bytes in the
// system's encoding, used as they stand. Failures are raised as EFOpenError,
// EFCreateError, EReadError and EWriteError with the platform's messages.

struct FileText {
    LargeBytes bytes;
    std::size_t size = 0;
};

// Makes a buffer for a file's text of this many bytes (the reader's caller
// decides what room its use needs beyond them).
using AllocateText = LargeBytes (*)(std::size_t size);

// Reads the whole of an existing regular file with one read into a buffer
// from `allocate`; creates nothing. Anything else (a folder, a named pipe, a
// device, a socket) is refused at once, without waiting on it.
FileText ReadWholeFile(const std::string &path, AllocateText allocate);

// The size of the file at path (links followed), or 0 when there is none.
std::uint64_t FileSize(const std::string &path);

// Replaces several files as one. Add writes each file's bytes to a temporary
// file beside it and flushes them to disk; Commit then puts them all in place
// back to back, so that a crash leaves all files old or all new but in the
// instant between two renames. A batch that is destroyed uncommitted leaves
// every file as it was.
//
// What users set up around a file survives: a symbolic link stays a link and
// its target is replaced in the target's own folder, the file keeps its
// permissions and (where the process may set it) its owner, and a file the
// user may not write is not replaced. The first time a process replaces a
// file, the file it replaces is kept as "<file>.bak" beside it.
class FileBatch {
public:
    // Hands a file's bytes over a piece at a time: returns the next bytes,
    // kept where they are or put into `scratch` (at most `room` of them),
    // and nothing once all are given.
    using FillText = std::function<std::string_view(char *scratch, std::size_t room)>;

    FileBatch();
    ~FileBatch();
    FileBatch(const FileBatch &) = delete;
    FileBatch &operator=(const FileBatch &) = delete;

    void Add(const std::string &path, const FillText &fill);
    void Commit();

private:
    struct Pending; // a file written, not yet in place
    std::vector<Pending> pending_;
};

// The path as the error messages show it: made absolute, in native form.
std::string FullPath(const std::string &path);
