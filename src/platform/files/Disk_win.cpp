// SPDX-License-Identifier: GPL-3.0-or-later
// What a save asks of the system, on Windows.
#include "Disk.h"

#include "Backups_win.h"
#include "Handle_win.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "LongPath_win.h"
#include "base/Utf16.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace marvolin::disk {

// Carries out the disk steps of a save through Win32 calls, widening each narrow path on the way
// in. Examine follows links and refuses what cannot be replaced; CreateNew then yields the handle
// that WriteAll, TakeTraits and FlushFile work on, and Replace, Rename or WriteOver put the bytes
// in place by path. Calls that return an int pass failures through LastError, so a caller can
// compare them with the two constants here. Apart from the folder searches, which are closed by
// hand, handles belong to an OpenFile or a Handle and close when it goes out of scope.
const int kNameTaken = ERROR_FILE_EXISTS;
const int kAccessDenied = ERROR_ACCESS_DENIED;

namespace {

// Lets an open coexist with other handles that read, write, rename or delete the file. Opens that
// inspect or compare use it; those that write over a list share reading alone, so two writers
// cannot mix their bytes.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// CreateFileW reports a taken name as ERROR_FILE_EXISTS, while CreateHardLinkW and
// CreateDirectoryW report ERROR_ALREADY_EXISTS. Folding the second into the first lets a caller
// test for kNameTaken whichever call failed. It must run before another Win32 call can change the
// thread's last error.
int LastError()
{
    const DWORD error = GetLastError();
    // One "name taken" for every call that can meet one.
    return static_cast<int>(error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error);
}

// Undoes the cast made in CreateNew. The OpenFile still owns the handle, so the result must not be
// closed.
HANDLE Native(const OpenFile &file)
{
    return reinterpret_cast<HANDLE>(file.get());
}

// The file a link or junction at `path` ends at; `path` itself when it is
// no link or there is nothing there yet.
std::wstring FinalPath(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    // Asking for no access is enough to query the name and does not clash with other programs'
    // sharing. The backup flag is what allows a folder to be opened, and without the
    // open-reparse-point flag the open goes through the link to its end.
    const Handle file(
        CreateFileW(LongForm(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t final[MAX_PATH * 4];
    const DWORD length = file.valid() ? GetFinalPathNameByHandleW(file.get(), final, MAX_PATH * 4, 0) : 0;
    // A length of the buffer's size or more is the room that would have been needed, not a name,
    // so the path is then kept as given.
    if (length == 0 || length >= MAX_PATH * 4)
        return path;
    std::wstring resolved(final, length);
    // The resolved name carries a prefix that is taken off again: "\\?\UNC\server\share\a" loses
    // seven characters and gains one backslash, giving "\\server\share\a", and "\\?\C:\a" becomes
    // "C:\a".
    if (resolved.starts_with(L"\\\\?\\UNC\\"))
        return L"\\" + resolved.substr(7);
    return resolved.starts_with(L"\\\\?\\") ? resolved.substr(4) : resolved;
}

// Where the folders of a path begin: past "C:\", or past the server and
// share of "\\server\share\", which cannot be made.
std::size_t FirstFolderEnd(const std::wstring &folder)
{
    if (folder.starts_with(L"\\\\")) {
        // For "\\server\share\a\b" the separators found are at 8 and 14, and the result is 16, so
        // the first folder to make is "\\server\share\a". A path that ends sooner gives npos,
        // which MakeFolders takes as the whole path.
        const std::size_t server = folder.find_first_of(L"\\/", 2);
        const std::size_t share = server == std::wstring::npos ? server : folder.find_first_of(L"\\/", server + 1);
        return share == std::wstring::npos ? share : folder.find_first_of(L"\\/", share + 1);
    }
    // The search starts past the drive's own backslash: "C:\a\b" gives 4, so "C:\a" is made first.
    return folder.find_first_of(L"\\/", 3);
}

int CopyBytes(HANDLE from, HANDLE to)
{
    const std::unique_ptr<char[]> buffer(new char[kPieceSize]);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer.get(), static_cast<DWORD>(kPieceSize), &got, nullptr))
            return LastError();
        // A read that succeeds with no bytes is the end of the file.
        if (got == 0)
            return 0;
        if (!marvolin::WriteAll(to, buffer.get(), got))
            return GetLastError() != 0 ? LastError() : kShortWrite;
    }
}

} // namespace

// The handle is exchanged for kNone as it is closed, so a second Close, or the destructor after
// one, does nothing.
void OpenFile::Close()
{
    if (handle_ != kNone)
        CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kNone)));
}

Examined Examine(const std::string &path)
{
    Examined found;
    // Links are resolved first, so that the folder, the backup's name and the checks below all
    // concern the real file. Errors about the list still name the path the caller gave.
    const std::wstring target = FinalPath(Widen(path));
    found.target = Narrow(target);
    if (const int error = MakeFolders(FolderOf(found.target)))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    const DWORD attributes = GetFileAttributesW(LongForm(target).c_str());
    // With nothing to replace, the defaults stand: no identity, no backup and no writing over.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return found;
    // What opening it for writing would say of a folder or a read-only file.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(ERROR_ACCESS_DENIED)));
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        throw EFCreateError(CreateErrorMessage(path, kNotRegularFile));
    const Handle file(CreateFileW(LongForm(target).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info))
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(LastError())));
    found.exists = true;
    // The form must match IdentityOf exactly, since identities are plain text that can only be
    // compared as a whole.
    found.identity = std::to_string(info.dwVolumeSerialNumber) + ':' + std::to_string(info.nFileIndexHigh) + ':' +
                     std::to_string(info.nFileIndexLow);
    found.backUp = !IsWrittenThisRun(target);
    found.asSeen = IsSeen(target);
    // Replacing would leave its other names with the old list.
    found.mustWriteOver = info.nNumberOfLinks > 1;
    // What would stop the backup taking its name is found before the
    // batch's record: after it, the batch could not end.
    const std::string backup = found.target + ".bak";
    const DWORD backupAttributes = GetFileAttributesW(WidePath(backup).c_str());
    if (found.backUp && backupAttributes != INVALID_FILE_ATTRIBUTES &&
        (backupAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throw EFCreateError(CreateErrorMessage(backup, SystemErrorText(ERROR_ACCESS_DENIED)));
    return found;
}

// The unnamed flag has no use here: no security is passed, so the file inherits its folder's, and
// Replace later keeps that of the old file. CREATE_NEW makes a taken name fail instead of opening
// what is there. `file` is changed on success only.
int CreateNew(const std::string &path, bool, OpenFile &file)
{
    // Nobody else may write it while it is written (which marks it as a
    // live save's: see RemoveLeftovers), but it may be moved.
    const HANDLE handle =
        CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    file = OpenFile(reinterpret_cast<std::intptr_t>(handle));
    return 0;
}

int WriteAll(const OpenFile &file, std::string_view bytes)
{
    // Clears what an earlier call left, so that a nonzero code afterwards comes from this write,
    // and zero can be told as kShortWrite.
    SetLastError(0);
    // The qualified name is needed: inside this namespace a plain WriteAll would find the OpenFile
    // version and hide the one taking a handle.
    if (marvolin::WriteAll(Native(file), bytes.data(), bytes.size()))
        return 0;
    return GetLastError() != 0 ? LastError() : kShortWrite;
}

int FlushFile(const OpenFile &file)
{
    return FlushFileBuffers(Native(file)) ? 0 : LastError();
}

bool TakeTraits(const OpenFile &file, const Examined &replaced)
{
    // Replace keeps the file's security, streams and time of creation; its
    // attributes (hidden, system, not indexed) the new file takes here.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = GetFileAttributesW(WidePath(replaced.target).c_str());
    // Nothing is set when the old file is gone or carries none of these attributes but archive. A
    // hidden, archived file (0x22) leaves 0x02 after the mask and goes on; a merely archived one
    // (0x20) leaves 0 and is done.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kKept & ~FILE_ATTRIBUTE_ARCHIVE) == 0)
        return true;
    FILE_BASIC_INFO info{}; // times of zero stay as they are
    // Archive is set whatever the old file had, since it marks a file as changed for backup
    // programs.
    info.FileAttributes = (attributes & kKept) | FILE_ATTRIBUTE_ARCHIVE;
    return SetFileInformationByHandle(Native(file), FileBasicInfo, &info, sizeof info) != 0;
}

int CheckWriteOver(const std::string &target, std::uint64_t)
{
    // Takes the same access and sharing as WriteOver's target, so a refusal or another program's
    // open handle shows up here. OPEN_EXISTING does not truncate, so the list keeps its bytes.
    const Handle file(CreateFileW(WidePath(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid() ? 0 : LastError();
}

int FlushFolder(const std::string &folder)
{
    // NTFS keeps a folder's entries in its journal, and MoveFileExW and
    // ReplaceFileW write through; a folder handle is flushed where the
    // system allows it (not every file system or version does).
    const Handle handle(CreateFileW(WidePath(folder).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle.valid())
        FlushFileBuffers(handle.get());
    return 0;
}

// Replaces an existing file, as rename does on Unix, and returns only once the move is on disk.
// Copying is not allowed for, so a move to another volume fails rather than turning into a slow
// copy that could stop halfway.
int Rename(const std::string &from, const std::string &to)
{
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

int Replace(const std::string &from, const std::string &to)
{
    const std::wstring replaced = WidePath(to), replacement = WidePath(from);
    // ReplaceFileW needs a file to replace; where there is none yet, a plain rename does.
    if (GetFileAttributesW(replaced.c_str()) == INVALID_FILE_ATTRIBUTES)
        return Rename(from, to);
    // The file keeps its security, streams and time of creation.
    if (ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return 0;
    return LastError();
}

int LinkOrCopy(const std::string &from, const std::string &to, bool copy)
{
    const std::wstring source = WidePath(from), copyName = WidePath(to);
    if (!copy && CreateHardLinkW(copyName.c_str(), source.c_str(), nullptr))
        return 0;
    // A taken name is returned at once, for the caller to deal with. Other failures, such as a
    // file system without hard links, go on to the copy.
    if (!copy && LastError() == ERROR_FILE_EXISTS)
        return ERROR_FILE_EXISTS;
    // TRUE makes the copy fail if the name is in use, so an existing file is not overwritten.
    if (!CopyFileW(source.c_str(), copyName.c_str(), TRUE))
        return LastError();
    // CopyFileW does not promise the bytes are on disk, and flushing them needs a handle with
    // write access.
    const Handle written(CreateFileW(copyName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (written.valid() && FlushFileBuffers(written.get()))
        return 0;
    // Read before DeleteFileW, which could change the last error.
    const int error = LastError();
    DeleteFileW(copyName.c_str());
    return error;
}

// Stopping midway leaves `to` part new and part old, but `from` is only read, so the same call can
// be made again from the start.
int WriteOver(const std::string &from, const std::string &to)
{
    const Handle source(CreateFileW(WidePath(from).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!source.valid())
        return LastError();
    const Handle target(CreateFileW(WidePath(to).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target.valid())
        return LastError();
    if (const int error = CopyBytes(source.get(), target.get()))
        return error;
    // The copy leaves the position at the new end, and the file is cut there. With 600 bytes
    // written over 900, the last 300 old bytes would otherwise stay behind the new list.
    if (!SetEndOfFile(target.get()) || !FlushFileBuffers(target.get()))
        return LastError();
    return 0;
}

int Remove(const std::string &path)
{
    if (DeleteFileW(WidePath(path).c_str()))
        return 0;
    const int error = LastError();
    // A missing file or a missing folder above it counts as removed, so a step repeated after a
    // stop still succeeds.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

bool Exists(const std::string &path)
{
    // Folders count too, and so does a link whose target is gone, since the attributes are the
    // link's own.
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int ReadSmall(const std::string &path, std::string &bytes)
{
    const Handle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return LastError();
    char buffer[4096];
    for (DWORD got = 0; ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr);) {
        if (got == 0)
            return 0;
        // Adds to what `bytes` already holds, and keeps what was read before a failure, so the
        // result is whole only when 0 is returned.
        bytes.append(buffer, got);
    }
    return LastError();
}

bool CanCreateIn(const std::string &folder)
{
    // Whether the folder's security lets this user make files is said by
    // making one; a folder that is there is taken.
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int MakeFolders(const std::string &folder)
{
    const std::wstring wide = Widen(folder);
    for (std::size_t end = FirstFolderEnd(wide);; end = wide.find_first_of(L"\\/", end + 1)) {
        const std::wstring part = wide.substr(0, end);
        // A folder already there is passed over. The raw code is compared because LastError would
        // have turned ERROR_ALREADY_EXISTS into ERROR_FILE_EXISTS.
        if (!CreateDirectoryW(LongForm(part).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return LastError();
        // With npos, `part` was the whole path, so the last folder is done. "C:\a\b" takes two
        // rounds: "C:\a", then "C:\a\b".
        if (end == std::wstring::npos)
            return 0;
    }
}

int MakeFolder(const std::string &folder)
{
    // A taken name fails as kNameTaken, by way of LastError. The folder inherits its parent's
    // security.
    return CreateDirectoryW(WidePath(folder).c_str(), nullptr) ? 0 : LastError();
}

int RenameFolder(const std::string &from, const std::string &to)
{
    // A folder cannot be moved over anything: its new name is a fresh one.
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

int RemoveFolder(const std::string &folder)
{
    if (RemoveDirectoryW(WidePath(folder).c_str()))
        return 0;
    const int error = LastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : error;
}

std::vector<std::string> FolderEntries(const std::string &folder, bool folders)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    // The wildcard is added before the long form is made, so that the whole pattern is what gets
    // measured and converted.
    const HANDLE search = FindFirstFileW(LongForm(Widen(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Links and junctions are left out of both kinds of listing, so a caller walking the
        // folders found does not leave the tree through one.
        if (isFolder == folders && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0)
            names.push_back(Narrow(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool SizeOf(const std::string &path, std::uint64_t &size)
{
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return true;
}

bool SameBytes(const std::string &one, const std::string &other)
{
    const auto open = [](const std::string &path) {
        return CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    };
    const Handle first(open(one)), second(open(other));
    if (!first.valid() || !second.valid())
        return false;
    const std::unique_ptr<char[]> buffer(new char[2 * kPieceSize]);
    char *const mine = buffer.get(), *const theirs = buffer.get() + kPieceSize;
    for (;;) {
        DWORD got = 0, have = 0;
        if (!ReadFile(first.get(), mine, static_cast<DWORD>(kPieceSize), &got, nullptr))
            return false;
        // A read may give fewer bytes than asked, so the second file is read until it matches the
        // first's piece. Running out before that means it is shorter: with 10 bytes against 8,
        // `have` stops at 8 and the answer is false.
        while (have < got) {
            DWORD part = 0;
            if (!ReadFile(second.get(), theirs + have, got - have, &part, nullptr) || part == 0)
                return false;
            have += part;
        }
        if (got == 0) {
            DWORD more = 0;
            // The first file has ended, so the second must have no byte left. With 10 bytes
            // against 12, the first 10 match, then this read gets one more and the answer is
            // false. Two empty files are equal.
            return ReadFile(second.get(), theirs, 1, &more, nullptr) && more == 0;
        }
        if (std::memcmp(mine, theirs, got) != 0)
            return false;
    }
}

std::string IdentityOf(const std::string &path)
{
    // Follows a link to the file it ends at, and opens folders too. What cannot be opened gives an
    // empty identity, the same as nothing there.
    const Handle file(
        CreateFileW(WidePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.valid() || !GetFileInformationByHandle(file.get(), &info))
        return {};
    return std::to_string(info.dwVolumeSerialNumber) + ':' + std::to_string(info.nFileIndexHigh) + ':' +
           std::to_string(info.nFileIndexLow);
}

bool UsersAlone(const std::string &)
{
    return true;
}

bool LocalTime(std::int64_t when, std::tm &local)
{
    const std::time_t time = static_cast<std::time_t>(when);
    // Microsoft's localtime_s takes the result first and returns an error number, so zero means
    // success.
    return localtime_s(&local, &time) == 0;
}

std::size_t EntryCount(const std::string &folder)
{
    std::size_t count = 0;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(LongForm(Widen(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do
        count += std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

void RememberWritten(const std::string &target)
{
    // Qualified to reach the outer function, which takes a wide path; the plain name would find
    // this one.
    marvolin::RememberWritten(WidePath(target));
}

void OnFork(void (*)(), void (*)(), void (*)()) {}

} // namespace marvolin::disk
