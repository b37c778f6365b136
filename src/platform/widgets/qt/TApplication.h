#pragma once

#include "ShowRequest.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace marvolin {

class TForm;

// The application object: owns the forms, runs the message loop and shows in
// the error box any failure that reaches it.
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Creates a form; the first one created becomes the main form.
    template <class Form> void CreateForm(Form *&reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        Adopt(std::move(form));
    }

    // The name of the program's desktop entry (its .desktop file's name
    // without the ending), by which the desktop matches its windows.
    void SetDesktopId(const std::string &id);

    // Shows the main form as the start request says, then runs the message
    // loop until the program is told to end. Returns the exit code.
    int Run(TShowRequest request = StartupShowRequest());

    // Backstop: a failure that escapes an event handler is shown, not thrown
    // on through Qt.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void Adopt(std::unique_ptr<TForm> form);

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
};

// Ends the program at once with this exit code: the message loop stops
// without the windows' close sequence, and the forms are destroyed on the
// way out.
void Halt(int exitCode = 0);

} // namespace marvolin
