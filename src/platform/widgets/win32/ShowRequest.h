#pragma once

#include <windows.h>

namespace marvolin {

// How the program was asked to show its main window when started.
enum class TShowRequest { Normal, Maximized, MinimizedNoActivate };

// The request the program was started with, from its start-up information.
TShowRequest StartupShowRequest();

// Shows the main window as requested.
void ShowMainForm(HWND form, TShowRequest request);

} // namespace marvolin
