#pragma once

#include <string>

// The folder where programs keep their users' data files, in the system's
// encoding: $XDG_DATA_HOME, or ~/.local/share, on Linux.
std::string UserDataFolder();
