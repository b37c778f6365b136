// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/ShowRequest.h"
#include "widgets/TForm.h"

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace marvolin {

// The application object on Win32: owns the forms, runs the message loop
// and shows in the error box any failure that reaches it.
class Application {
public:
    Application(int &argc, char **argv);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // The first form adopted becomes the main form.
    void Adopt(std::unique_ptr<TForm> form);
    // The program's identity for the shell (its taskbar grouping).
    void SetDesktopId(const std::string &id);
    int Run(TShowRequest request);

    // Handles one message as the loop does: the dialog keys (Tab, Shift+Tab,
    // Enter on a focused button) for the form it is for, else dispatches it.
    void Dispatch(MSG &message);

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
};

// Shows the main window as requested.
void ShowMainForm(HWND form, TShowRequest request);

} // namespace marvolin
