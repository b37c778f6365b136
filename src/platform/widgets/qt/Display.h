#pragma once

namespace marvolin {

// Whether there is a display to open windows on: on Linux an X server
// (DISPLAY), a Wayland compositor (WAYLAND_DISPLAY) or a Qt platform chosen
// by QT_QPA_PLATFORM. Without one Qt would abort with a message about
// reinstalling; this says instead, in one line on standard error, that no
// display was found and how to start the program under one.
bool FindDisplay(const char *programPath);

} // namespace marvolin
