#pragma once

#include <string>

namespace marvolin {

class FileBatch;
class TListBox;

enum class TListFile { InProgress, Completed };
enum class TFileUse { Save, Load };

// Where a list is saved and loaded from: $XDG_DATA_HOME/marvolin/ on Linux,
// %APPDATA%\Marvolin\ on Windows, database1.txt and database2.txt. Saving
// and loading reach the same file; on Windows, a list never saved there is
// loaded from where the old program kept it, if it is there.
std::string ListFilePath(TListFile list, TFileUse use);

// The folder the lists are in, locked by a save exclusively and by a load
// shared, so that two running Marvolins never mix a pair of lists.
std::string ListFolder();

// The folder the lists are saved in, as the user would look for it: the
// home folder as "~" on Linux.
std::string ListFolderForDisplay();

// Replaces two lists' entries with those of their list files. Both files are
// read first: when either cannot be read, both lists stay as they were. A
// list that refuses entries keeps those before them and raises
// EOutOfResources (the second list then stays as it was).
void LoadListFiles(TListBox *first, const std::string &firstPath, TListBox *second, const std::string &secondPath);

// Adds a list's entries, as a list file's text, to a batch of files that
// are saved together.
void SaveListFile(FileBatch &batch, const TListBox *list, const std::string &path);

} // namespace marvolin
