#pragma once

#include "platform/LargeBuffer.h"

#include <cstddef>
#include <string>

// Whole-file reads and writes for the list files. Paths are in the system's
// encoding. Failures are raised as EFOpenError, EFCreateError, EReadError and
// EWriteError with the platform's messages.

struct FileText {
    LargeBytes bytes; // from ListStore::NewTextBuffer
    std::size_t size = 0;
};

// Reads the whole of an existing file with one read; creates nothing.
FileText ReadWholeFile(const std::string &path);

// Replaces the file with exactly these bytes, atomically: they go to a
// temporary file in the same folder, are flushed to disk, and only then take
// the file's place. On any failure the previous file stays as it was and the
// temporary file is removed. The folder is created if missing. Temporary
// files of this file that a crash left behind over an hour ago are removed
// after a successful save.
void WriteWholeFile(const std::string &path, const char *bytes, std::size_t size);

// The path as the error messages show it: made absolute, in native form.
std::string FullPath(const std::string &path);
