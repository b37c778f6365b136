// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace marvolin {

// Where programs keep their users' data files, as bytes in the program's
// encoding. On Linux, by the XDG base directory rules: $XDG_DATA_HOME when
// it is an absolute path (a relative one is ignored), otherwise
// ~/.local/share, the home folder taken from $HOME or, where that is unset,
// from the user database. On Windows, the user's roaming application data
// folder (%APPDATA%).
std::string UserDataFolder();

// Where programs keep what they need from one run to the next that is not
// the user's data: $XDG_STATE_HOME when absolute, else ~/.local/state, on
// Linux; the user's local application data folder (%LOCALAPPDATA%) on
// Windows.
std::string UserStateFolder();

// A program's own folder in one of the folders above, named by the system's
// custom: in lower case on Linux (~/.local/share/marvolin), as the program
// writes its name on Windows (%APPDATA%\Marvolin).
std::string ProgramFolder(const std::string &folder, const std::string &programName);

// The folder as a user would type it: under the home folder as "~/..." on
// Linux, under the roaming application data folder as "%APPDATA%\..." on
// Windows; otherwise as it stands.
std::string FolderForDisplay(const std::string &folder);

// The path as the error messages show it: made absolute, in native form.
std::string FullPath(const std::string &path);

// Where a Windows program of old kept a file of this name in the Windows
// folder: the copy in the user's VirtualStore first (where Windows keeps
// what a standard user's program wrote there), then the Windows folder
// itself. None on Linux.
std::vector<std::string> WindowsFolderPlaces(const std::string &fileName);
// The Windows folder itself (C:\\Windows); empty on Linux.
std::string WindowsFolder();

} // namespace marvolin
