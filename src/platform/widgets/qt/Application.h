// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StartWatch.h"
#include "widgets/ShowRequest.h"
#include "widgets/TForm.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace marvolin {

// The application object on Qt: owns the forms, runs the event loop and
// shows in the error box any failure that reaches it.
class Application : private StartWatch, public QApplication {
public:
    Application(int &argc, char **argv);
    ~Application() override;

    // The first form adopted becomes the main form.
    void Adopt(std::unique_ptr<TForm> form);
    // The name of the program's desktop entry (its .desktop file's name
    // without the ending), by which the desktop matches its windows.
    void SetDesktopId(const std::string &id);
    int Run(TShowRequest request);

    // Backstop: a failure that escapes an event handler is shown, not thrown
    // on through Qt.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
};

// Shows the main window as requested.
void ShowMainForm(QWidget &form, TShowRequest request);

} // namespace marvolin
