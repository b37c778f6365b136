#pragma once

class QWidget;

// How the program was asked to show its main window when started.
enum class TShowRequest { Normal, Maximized, MinimizedNoActivate };

// The request the program was started with. Windows passes one in the
// start-up information; other systems pass none.
TShowRequest StartupShowRequest();

// Shows the main window as requested.
void ShowMainForm(QWidget &form, TShowRequest request);
