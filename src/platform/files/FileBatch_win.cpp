// Saving a batch of files on Windows: temporary files beside the targets,
// flushed, then moved into place back to back with MoveFileExW.
#include "files/FileBatch.h"

#include "Backups_win.h"
#include "base/Exception.h"
#include "FileMessages.h"
#include "Handle_win.h"
#include "Leftovers.h"
#include "base/PathParts.h"
#include "files/SystemError.h"
#include "base/Utf16.h"

#include <memory>
#include <optional>
#include <tuple>

namespace marvolin {

namespace {

// Attempts at a fresh temporary name before giving up.
constexpr int kNameAttempts = 100;

std::string LastErrorText()
{
    return SystemErrorText(static_cast<int>(GetLastError()));
}

// Makes the folder and any missing folder above it. Returns 0 or the error.
DWORD MakeFolders(const std::wstring &folder)
{
    for (std::size_t end = folder.find_first_of(L"\\/", 3);; end = folder.find_first_of(L"\\/", end + 1)) {
        const std::wstring part = folder.substr(0, end);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return GetLastError();
        if (end == std::wstring::npos)
            return 0;
    }
}

// The file a link or junction at `path` ends at; `path` itself when it is
// no link or there is nothing there yet.
std::wstring FinalPath(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t final[MAX_PATH * 4];
    const DWORD length = file.valid() ? GetFinalPathNameByHandleW(file.get(), final, MAX_PATH * 4, 0) : 0;
    if (length == 0 || length >= MAX_PATH * 4)
        return path;
    std::wstring resolved(final, length);
    if (resolved.starts_with(L"\\\\?\\UNC\\"))
        return L"\\" + resolved.substr(7);
    return resolved.starts_with(L"\\\\?\\") ? resolved.substr(4) : resolved;
}

// Which file stands at a path, by its volume and index, so that two names
// of one file (hard links, or a link and its target) are told apart from
// two files; nothing when nothing is there.
std::optional<std::tuple<DWORD, DWORD, DWORD>> FileId(const std::wstring &path)
{
    const Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    return std::tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

} // namespace

struct FileBatch::Pending {
    std::string path;       // as the caller named it, for messages
    std::wstring target;    // the file replaced, links followed
    std::wstring temporary; // empty once moved into place
    Handle file;            // held open, unshared for writing, until moved
    bool keepBackup = false;
    std::optional<std::tuple<DWORD, DWORD, DWORD>> id; // of the file replaced

    Pending() = default;
    Pending(Pending &&other) noexcept
        : path(std::move(other.path)), target(std::move(other.target)), temporary(std::exchange(other.temporary, {})),
          file(std::move(other.file)), keepBackup(other.keepBackup), id(other.id)
    {
    }
    Pending &operator=(Pending &&) = delete;
    ~Pending()
    {
        file.Close();
        if (!temporary.empty())
            DeleteFileW(temporary.c_str());
    }
};

FileBatch::FileBatch() = default;
FileBatch::~FileBatch() = default;

void FileBatch::Add(const std::string &path, const FillText &fill)
{
    Pending file;
    file.path = path;
    file.target = FinalPath(Widen(path));
    const std::string target = Narrow(file.target);
    if (const DWORD error = MakeFolders(Widen(FolderOf(target))))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(static_cast<int>(error))));

    if (const DWORD attributes = GetFileAttributesW(file.target.c_str()); attributes != INVALID_FILE_ATTRIBUTES) {
        // What opening it for writing would say of a folder or a read-only file.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            throw EFCreateError(CreateErrorMessage(path, SystemErrorText(ERROR_ACCESS_DENIED)));
        if (attributes & FILE_ATTRIBUTE_DEVICE)
            throw EFCreateError(CreateErrorMessage(path, kNotRegularFile));
        file.keepBackup = !IsWrittenThisRun(file.target);
    }
    file.id = FileId(file.target);
    for (const Pending &other : pending_)
        if (CompareStringOrdinal(other.target.c_str(), -1, file.target.c_str(), -1, TRUE) == CSTR_EQUAL ||
            (file.id && other.id == file.id))
            throw EFCreateError(CreateErrorMessage(path, SameFileReason(other.path)));
    RemoveLeftovers(FolderOf(target), NameOf(target));

    // Others may not open it for writing while it is written (which marks
    // it as a live save's: see RemoveLeftovers), but it may be moved.
    for (int attempt = 0; !file.file.valid() && attempt < kNameAttempts; ++attempt) {
        file.temporary = Widen(TemporaryName(target));
        file.file = Handle(CreateFileW(file.temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.file.valid() && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (!file.file.valid()) {
        const std::string reason = LastErrorText();
        file.temporary.clear();
        throw EFCreateError(CreateErrorMessage(path, reason));
    }
    pending_.push_back(std::move(file));
    const HANDLE written = pending_.back().file.get();
    // Written in pieces from where the bytes are kept, so that no second
    // copy of a large list is ever held in memory.
    const std::unique_ptr<char[]> scratch(new char[kPieceSize]);
    for (std::string_view piece; !(piece = fill(scratch.get(), kPieceSize)).empty();)
        if (!WriteAll(written, piece.data(), piece.size()))
            throw EWriteError(kWriteError);
    if (!FlushFileBuffers(written))
        throw EWriteError(kWriteError);
}

void FileBatch::Commit()
{
    // The backups first, before anything is replaced.
    for (const Pending &file : pending_)
        if (file.keepBackup)
            if (const DWORD error = KeepBackup(file.target))
                throw EFCreateError(
                    CreateErrorMessage(Narrow(file.target) + ".bak", SystemErrorText(static_cast<int>(error))));
    for (Pending &file : pending_) {
        if (!MoveFileExW(file.temporary.c_str(), file.target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw EFCreateError(CreateErrorMessage(file.path, LastErrorText()));
        file.temporary.clear();
        // Its time of last write is settled once it is closed.
        file.file.Close();
        RememberWritten(file.target);
    }
    pending_.clear();
}

} // namespace marvolin
