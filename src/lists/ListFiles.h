// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace marvolin {

// The lists a user keeps: the in-progress one and the completed one.
enum class TGameList : std::size_t { InProgress, Completed };
enum class TFileUse { Save, Load };

// Each list and the file it is kept in, in the order the lists are read,
// saved and reported. A list is a row here; the main form gives it its
// controls (Unit1.ui, and a row of the form's own table).
struct ListDescription {
    TGameList list;
    const char *fileName; // in the lists' folder
    // A list added after users had saved lists: while nothing stands at its
    // file's place, a load reads it as empty, the other lists loading, and
    // a save makes its file once it holds an entry. The first lists' files
    // are saved together: one missing is an error, and no list changes.
    bool addedLater = false;
};
inline constexpr ListDescription kLists[] = {
    {TGameList::InProgress, "database1.txt"},
    {TGameList::Completed, "database2.txt"},
};
inline constexpr std::size_t kListCount = std::size(kLists);

// A list's row in kLists, and in any table of the lists kept alongside.
constexpr std::size_t IndexOf(TGameList list)
{
    return static_cast<std::size_t>(list);
}
static_assert(
    [] {
        for (std::size_t i = 0; i < kListCount; ++i)
            if (IndexOf(kLists[i].list) != i)
                return false;
        return true;
    }(),
    "each list's row is where IndexOf puts it");

// Where a list is saved and loaded from: $XDG_DATA_HOME/marvolin/ on Linux,
// %APPDATA%\Marvolin\ on Windows, under its file's name. Saving
// and loading reach the same file; on Windows, while neither list was ever
// saved there, they are loaded from where the old program kept them.
std::string ListFilePath(TGameList list, TFileUse use);

// Whether a load reads this list as empty, its file at path not saved yet:
// a list added later, with nothing (not even a folder or a broken link) at
// that place.
bool NotSavedYet(const ListDescription &list, const std::string &path);

// The folder the lists are in, locked by a save exclusively and by a load
// shared, so that two running Marvolins never mix a pair of lists.
std::string ListFolder();

// Where a save's commit record goes: the lists' folder, or where the user
// may not make files there, the user's state folder ($XDG_STATE_HOME/
// marvolin on Linux, %LOCALAPPDATA%\Marvolin on Windows). A state folder
// that is not the user's alone is refused (EFOpenError naming its owner).
std::vector<std::string> RecordFolders();

// Where each save keeps the pair of lists it replaced, a folder for each
// (a generation): "backups" beside the lists, or where the user may not
// make files there, in the user's state folder.
std::vector<std::string> BackupFolders();

// The folder the lists are saved in, as the user would look for it: the
// home folder as "~" on Linux.
std::string ListFolderForDisplay();

} // namespace marvolin
