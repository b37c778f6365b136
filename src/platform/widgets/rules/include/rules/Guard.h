#pragma once

#include <exception>
#include <string>

namespace marvolin {

// Each back end's error box, modal, for a failure's message.
void ShowErrorBox(const std::string &message);
// The error box for any failure that escaped a command ("Out of memory"
// for a failed allocation), and for a failure of no known kind.
void ShowException(const std::exception &failure);
void ShowUnknownFailure();

// Runs a command; any failure it raises is shown in the error box instead of
// unwinding further (through the toolkit's or the system's frames). What the command did before the
// failure stays done. The one place failures are caught: every click, and
// the application's backstop for any other event.
template <class Command> void RunGuarded(Command &&command)
{
    try {
        command();
    } catch (const std::exception &failure) {
        ShowException(failure);
    } catch (...) {
        ShowUnknownFailure();
    }
}

} // namespace marvolin
