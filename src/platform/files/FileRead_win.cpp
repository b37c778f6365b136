// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a list file whole on Windows: a disk file only, others may read
// it meanwhile but not write it.
#include "files/FileRead.h"

#include "Backups_win.h"
#include "base/Exception.h"
#include "files/FileMessages.h"
#include "Handle_win.h"
#include "files/SystemError.h"
#include "LongPath_win.h"
#include "base/Utf16.h"

namespace marvolin {

// Answers questions about a file by name and loads one whole. FileSize and FileExists report
// failure as 0 or false, while ReadWholeFile throws, with the system's reason when opening or
// sizing fails.
std::uint64_t FileSize(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and low 5
    // give 4294967301.
    return (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

bool FileExists(const std::string &path)
{
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// None is kept open here: the saves that replace it would fail.
KeptFile::~KeptFile() = default;
KeptFile::KeptFile(KeptFile &&) noexcept = default;
KeptFile &KeptFile::operator=(KeptFile &&) noexcept = default;

bool KeptFile::Unchanged() const
{
    return false;
}

FileText KeptFile::ReadAgain(AllocateText) const
{
    throw EReadError(kReadError);
}

FileText ReadWholeFile(const std::string &path, AllocateText allocate, KeptFile *)
{
    const Handle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        // The system says only "access denied" of a folder.
        const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw EFOpenError(OpenErrorMessage(path, kIsFolder));
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(static_cast<int>(error))));
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        throw EFOpenError(OpenErrorMessage(path, kNotRegularFile));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        throw EFOpenError(OpenErrorMessage(path, SystemErrorText(static_cast<int>(GetLastError()))));

    FileText text;
    text.size = static_cast<std::size_t>(size.QuadPart);
    text.bytes = allocate(text.size);
    constexpr std::size_t kMostAtOnce = 1u << 30;
    std::size_t done = 0;
    while (done < text.size) {
        const DWORD wanted = static_cast<DWORD>(std::min(text.size - done, kMostAtOnce));
        DWORD got = 0;
        if (!ReadFile(file.get(), text.bytes.get() + done, wanted, &got, nullptr))
            throw EReadError(kReadError);
        if (got == 0)
            break; // the file shrank while being read
        done += got;
    }
    // Known as read, so that a save of the same bytes need not read it.
    if (done == text.size)
        RememberSeen(file.get());
    text.size = done;
    return text;
}

bool ReadingSideBySidePays()
{
    return false;
}

} // namespace marvolin
