// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// Where programs keep their users' data files, as bytes in the program's
// encoding. On Linux, by the XDG base directory rules: $XDG_DATA_HOME when
// it is an absolute path (a relative one is ignored), otherwise
// ~/.local/share, the home folder taken from $HOME or, where that is unset,
// from the user database. On Windows, the user's roaming application data
// folder (%APPDATA%).
std::string UserDataFolder();

#ifndef _WIN32
// Where programs keep what they need from one run to the next that is not
// the user's data: $XDG_STATE_HOME when absolute, else ~/.local/state.
std::string UserStateFolder();
#endif

// The path as the error messages show it: made absolute, in native form.
std::string FullPath(const std::string &path);

#ifdef _WIN32
// Where the old Windows program kept its lists: the Windows folder, and the
// user's local application data folder (%LOCALAPPDATA%), under whose
// VirtualStore Windows keeps what a standard user's program wrote there.
std::string WindowsFolder();
std::string LocalDataFolder();
#endif

} // namespace marvolin
