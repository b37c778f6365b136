// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marvolin {

// Whether there is a display to open windows on. Without one (Linux with
// neither DISPLAY nor WAYLAND_DISPLAY) says so in one line on standard
// error, with how to start the program under one.
bool FindDisplay(const char *programPath);

} // namespace marvolin
