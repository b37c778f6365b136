// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/ShowRequest.h"
#include "widgets/TForm.h"

#include <memory>
#include <string>

namespace marvolin {

class Application; // each back end's

// The application object: owns the forms, runs the message loop and shows in
// the error box any failure that reaches it.
class TApplication {
public:
    TApplication(int &argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Creates a form; the first one created becomes the main form.
    template <class Form> void CreateForm(Form *&reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        Adopt(std::move(form));
    }

    // The program's identity for the desktop: the name of its desktop
    // entry, by which the desktop (or the taskbar) groups its windows.
    void SetDesktopId(const std::string &id);

    // Shows the main form as the start request says, then runs the message
    // loop until the program is told to end. Returns the exit code.
    int Run(TShowRequest request = StartupShowRequest());

    // The back end's, for the back end and its tests.
    Application &Native() const { return *application_; }

private:
    void Adopt(std::unique_ptr<TForm> form);

    std::unique_ptr<Application> application_;
};

// Ends the program with this exit code once the current command returns:
// the message loop stops without the windows' close sequence, and the forms
// are destroyed on the way out.
void Halt(int exitCode = 0);

} // namespace marvolin
