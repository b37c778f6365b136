#pragma once

#include <string>
#include <vector>

namespace marvolin {

enum class TListFile { InProgress, Completed };
enum class TFileUse { Save, Load };

// Where a list is saved and loaded from: $XDG_DATA_HOME/marvolin/ on Linux,
// %APPDATA%\Marvolin\ on Windows, database1.txt and database2.txt. Saving
// and loading reach the same file; on Windows, while neither list was ever
// saved there, they are loaded from where the old program kept them.
std::string ListFilePath(TListFile list, TFileUse use);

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
