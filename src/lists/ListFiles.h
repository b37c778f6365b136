#pragma once

#include <string>

enum class TListFile { InProgress, Completed };
enum class TFileUse { Save, Load };

// Where a list is saved and loaded from. On Windows these are the classic
// files in the Windows folder (whose name the two commands spell differently);
// elsewhere $XDG_DATA_HOME/marvolin/database1.txt and database2.txt. Saving
// and loading always reach the same file.
std::string ListFilePath(TListFile list, TFileUse use);
