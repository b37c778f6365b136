// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFiles.h"

#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileRead.h"
#include "files/FolderLock.h"
#include "files/Paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace marvolin {

namespace {
const std::string kProgramName = "Marvolin";
}

std::string ListFilePath(TGameList list, TFileUse use)
{
    const std::string name = kLists[IndexOf(list)].fileName;
    const std::string folder = ProgramFolder(UserDataFolder(), kProgramName) + kPathSeparator, path = folder + name;
    // The two lists come from one place: where either was saved here, both
    // are read here (one missing is then the error it is, never a reason to
    // pair the other with the old program's list).
    if (use == TFileUse::Save || std::ranges::any_of(kLists, [&folder](const ListDescription &one) {
            return FileExists(folder + one.fileName);
        }))
        return path;
    // Lists not saved here yet may be the old Windows program's, in the
    // Windows folder, or in the copy Windows made of it where a standard
    // user's program could not write there (as the old program saw them,
    // each in the copy where there is one). The next save writes them here.
    for (const std::string &old : WindowsFolderPlaces(name))
        if (FileExists(old))
            return old;
    return path;
}

bool NotSavedYet(const ListDescription &list, const std::string &path)
{
    std::error_code error;
    return list.addedLater && std::filesystem::symlink_status(std::u8string(path.begin(), path.end()), error).type() ==
                                  std::filesystem::file_type::not_found;
}

std::string ListFolder()
{
    return FolderOf(ListFilePath(kLists[0].list, TFileUse::Save));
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
    const std::string state = ProgramFolder(UserStateFolder(), kProgramName);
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
    std::vector<std::string> folders{ListFolder() + kPathSeparator + "backups",
                                     ProgramFolder(UserStateFolder(), kProgramName) + kPathSeparator + "backups"};
    // Only in a state folder that is the user's alone.
    if (!StateFolderIsTheUsers(FolderOf(folders.back())))
        folders.pop_back();
    return folders;
}

std::string ListFolderForDisplay()
{
    return FolderForDisplay(ListFolder());
}

} // namespace marvolin
