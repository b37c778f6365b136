// SPDX-License-Identifier: GPL-3.0-or-later
// Which files this run wrote, on Windows: their backups are not taken again.
#include "Backups_win.h"

#include "Handle_win.h"
#include "base/Utf16.h"

#include <map>
#include <tuple>

namespace marvolin {

namespace {

// Which file stands at a path: the same file on the same volume with the
// same size and time of last write.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0, indexLow = 0;
    DWORD sizeHigh = 0, sizeLow = 0;
    FILETIME written{};

    explicit FileIdentity(const BY_HANDLE_FILE_INFORMATION &info)
        : volume(info.dwVolumeSerialNumber), indexHigh(info.nFileIndexHigh), indexLow(info.nFileIndexLow),
          sizeHigh(info.nFileSizeHigh), sizeLow(info.nFileSizeLow), written(info.ftLastWriteTime)
    {
    }
    bool operator==(const FileIdentity &other) const
    {
        return std::tie(volume, indexHigh, indexLow, sizeHigh, sizeLow, written.dwHighDateTime,
                        written.dwLowDateTime) == std::tie(other.volume, other.indexHigh, other.indexLow,
                                                           other.sizeHigh, other.sizeLow, other.written.dwHighDateTime,
                                                           other.written.dwLowDateTime);
    }
};

std::map<std::wstring, FileIdentity> &WrittenThisRun()
{
    static std::map<std::wstring, FileIdentity> files;
    return files;
}

} // namespace

namespace {
// The identity of the file at a path, if there is one.
bool IdentityOf(const std::wstring &path, BY_HANDLE_FILE_INFORMATION &info)
{
    const Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() && GetFileInformationByHandle(file.get(), &info);
}
} // namespace

namespace {
// Those read whole or written, by volume and index.
std::map<std::tuple<DWORD, DWORD, DWORD>, FileIdentity> &SeenThisRun()
{
    static std::map<std::tuple<DWORD, DWORD, DWORD>, FileIdentity> files;
    return files;
}

void RememberSeen(const BY_HANDLE_FILE_INFORMATION &info)
{
    SeenThisRun().insert_or_assign(std::tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow),
                                   FileIdentity(info));
}
} // namespace

void RememberSeen(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info))
        RememberSeen(info);
}

bool IsSeen(const std::wstring &path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!IdentityOf(path, info))
        return false;
    const auto seen =
        SeenThisRun().find(std::tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow));
    return seen != SeenThisRun().end() && seen->second == FileIdentity(info);
}

bool IsWrittenThisRun(const std::wstring &path)
{
    const auto written = WrittenThisRun().find(path);
    BY_HANDLE_FILE_INFORMATION info{};
    return written != WrittenThisRun().end() && IdentityOf(path, info) && written->second == FileIdentity(info);
}

void RememberWritten(const std::wstring &path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (IdentityOf(path, info)) {
        WrittenThisRun().insert_or_assign(path, FileIdentity(info));
        RememberSeen(info);
    }
}

} // namespace marvolin
