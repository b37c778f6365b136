#pragma once

#include "ShowRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace marvolin {

class TForm;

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

    // The program's identity for the shell (its taskbar grouping).
    void SetDesktopId(const std::string &id);

    // Shows the main form as the start request says, then runs the message
    // loop until the program is told to end. Returns the exit code.
    int Run(TShowRequest request = StartupShowRequest());

    // Handles one message as the loop does: the dialog keys (Tab, Shift+Tab,
    // Enter on a focused button) for the form it is for, else dispatches it.
    void Dispatch(MSG &message);

private:
    void Adopt(std::unique_ptr<TForm> form);

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
};

// Ends the program with this exit code once the current command returns:
// the message loop stops without the windows' close sequence, and the forms
// are destroyed on the way out.
void Halt(int exitCode = 0);

} // namespace marvolin
