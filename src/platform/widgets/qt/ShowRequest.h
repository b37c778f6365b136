#pragma once

class QWidget;

namespace marvolin {

// How the program was asked to show its main window when started.
enum class TShowRequest { Normal, Maximized, MinimizedNoActivate };

// The request the program was started with: the systems Qt serves here
// pass none (the Win32 back end reads Windows' start-up information).
TShowRequest StartupShowRequest();

// Shows the main window as requested.
void ShowMainForm(QWidget &form, TShowRequest request);

} // namespace marvolin
