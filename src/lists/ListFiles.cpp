// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFiles.h"

#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileRead.h"
#include "files/FolderLock.h"
#include "files/Paths.h"

#include "base/Utf16.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace marvolin {

std::string ListFilePath(TGameList list, TFileUse use)
{
    const std::string name = kLists[IndexOf(list)].fileName;
#ifdef _WIN32
    const std::string folder = UserDataFolder() + "\\Marvolin\\", path = folder + name;
    // The two lists come from one place: where either was saved here, both
    // are read here (one missing is then the error it is, never a reason to
    // pair the other with the old program's list).
    if (use == TFileUse::Save || std::ranges::any_of(kLists, [&folder](const ListDescription &one) {
            return FileExists(folder + one.fileName);
        }))
        return path;
    // Lists not saved here yet may be the old program's, in the Windows
    // folder, or in the copy Windows made of it where a standard user's
    // program could not write there (as the old program saw them, each in
    // the copy where there is one). The next save writes them here.
    for (const std::string &old :
         {LocalDataFolder() + "\\VirtualStore\\Windows\\" + name, WindowsFolder() + "\\" + name})
        if (FileExists(old))
            return old;
    return path;
#else
    (void)use;
    return UserDataFolder() + "/marvolin/" + name;
#endif
}

bool NotSavedYet(const ListDescription &list, const std::string &path)
{
    std::error_code error;
    return list.addedLater && std::filesystem::symlink_status(std::u8string(path.begin(), path.end()), error).type() ==
                                  std::filesystem::file_type::not_found;
}

std::string ListFolder()
{
    const std::string file = ListFilePath(kLists[0].list, TFileUse::Save);
    return FolderOf(file);
}

namespace {
bool StateFolderIsTheUsers(const std::string &state)
{
    try {
        RefuseForeignFolder(state);
        return true;
    } catch (const EFOpenError &) {
        return false;
    }
}
} // namespace

std::vector<std::string> RecordFolders()
{
#ifdef _WIN32
    const std::string state = LocalDataFolder() + "\\Marvolin";
#else
    const std::string state = UserStateFolder() + "/marvolin";
#endif
    // What a record there says is done to the lists: the folder must be the
    // user's alone, as the lists' own is. Where the lists' folder takes new
    // files, records go beside the lists and one that is not changes nothing.
    if (!StateFolderIsTheUsers(state) && TakesNewFiles(ListFolder()))
        return {ListFolder()};
    RefuseForeignFolder(state);
    return {ListFolder(), state};
}

std::vector<std::string> BackupFolders()
{
#ifdef _WIN32
    std::vector<std::string> folders{ListFolder() + "\\backups", LocalDataFolder() + "\\Marvolin\\backups"};
#else
    std::vector<std::string> folders{ListFolder() + "/backups", UserStateFolder() + "/marvolin/backups"};
#endif
    // Only in a state folder that is the user's alone.
    if (!StateFolderIsTheUsers(FolderOf(folders.back())))
        folders.pop_back();
    return folders;
}

std::string ListFolderForDisplay()
{
    const std::string folder = ListFolder();
#ifndef _WIN32
    if (const char *home = std::getenv("HOME"); home && *home) {
        std::string prefix = home;
        while (prefix.size() > 1 && prefix.back() == '/')
            prefix.pop_back();
        if (folder.starts_with(prefix + '/'))
            return '~' + folder.substr(prefix.size());
    }
#else
    // As users type it: %APPDATA%\Marvolin.
    if (const wchar_t *appData = _wgetenv(L"APPDATA"); appData && *appData) {
        std::string prefix = Narrow(appData);
        while (!prefix.empty() && (prefix.back() == '\\' || prefix.back() == '/'))
            prefix.pop_back();
        const auto sameLetter = [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        };
        if (!prefix.empty() && folder.size() > prefix.size() && folder[prefix.size()] == '\\' &&
            std::equal(prefix.begin(), prefix.end(), folder.begin(), sameLetter))
            return "%APPDATA%" + folder.substr(prefix.size());
    }
#endif
    return folder;
}

} // namespace marvolin
