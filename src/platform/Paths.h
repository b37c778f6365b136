#pragma once

#include <string>

// The folder where programs keep their users' data files, as bytes in the
// system's encoding. On Linux, by the XDG base directory rules:
// $XDG_DATA_HOME when it is an absolute path (a relative one is ignored),
// otherwise ~/.local/share, the home folder taken from $HOME or, where that
// is unset, from the user database.
std::string UserDataFolder();
