// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user's files are on Windows: %APPDATA%, full paths.
#include "files/Paths.h"

#include "base/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <knownfolders.h>
#include <shlobj.h>

namespace marvolin {

namespace {
std::string KnownFolder(REFKNOWNFOLDERID id)
{
    wchar_t *folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder)))
        path = Narrow(folder);
    // The system wants this freed whether the call succeeded or not; null is allowed. After a
    // failure the result is empty.
    CoTaskMemFree(folder);
    return path;
}
} // namespace

std::string UserDataFolder()
{
    return KnownFolder(FOLDERID_RoamingAppData);
}

std::string UserStateFolder()
{
    // Local rather than roaming: what is kept here stays on this machine and does not follow the
    // user's profile.
    return KnownFolder(FOLDERID_LocalAppData);
}

std::string ProgramFolder(const std::string &folder, const std::string &programName)
{
    return folder + '\\' + programName;
}

std::string FolderForDisplay(const std::string &folder)
{
    // As users type it: %APPDATA%\Marvolin.
    if (const wchar_t *appData = _wgetenv(L"APPDATA"); appData && *appData) {
        std::string prefix = Narrow(appData);
        // With no separator at its end, the prefix's length is the index where `folder` must have
        // its backslash.
        while (!prefix.empty() && (prefix.back() == '\\' || prefix.back() == '/'))
            prefix.pop_back();
        const auto sameLetter = [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        };
        if (!prefix.empty() && folder.size() > prefix.size() && folder[prefix.size()] == '\\' &&
            std::equal(prefix.begin(), prefix.end(), folder.begin(), sameLetter))
            return "%APPDATA%" + folder.substr(prefix.size());
    }
    return folder;
}

std::string WindowsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // 0 means failure, and MAX_PATH or more is the size needed, with no path written; both fall
    // back to the usual folder.
    return length > 0 && length < MAX_PATH ? Narrow(std::wstring_view(folder, length)) : "C:\\Windows";
}

std::vector<std::string> WindowsFolderPlaces(const std::string &fileName)
{
    // Windows redirects older programs' writes to its own folder into the user's VirtualStore, so
    // that copy is listed before the shared one.
    return {UserStateFolder() + "\\VirtualStore\\Windows\\" + fileName, WindowsFolder() + '\\' + fileName};
}

std::string FullPath(const std::string &path)
{
    const std::wstring wide = Widen(path);
    // Without a buffer the call returns the size with the terminating null, with one the length
    // without it: for "C:\a" 5, then 4.
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    // A length not below `size` means the full path grew between the calls, as when another thread
    // changes the current folder.
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return Narrow(full);
}

} // namespace marvolin
