#pragma once

#include "ErrorBox.h"

#include <exception>

// Runs a command; any failure it raises is shown in the error box instead of
// unwinding further (through Qt's frames). What the command did before the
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
