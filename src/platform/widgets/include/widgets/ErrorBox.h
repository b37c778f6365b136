// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/Guard.h"

#include <string>

namespace marvolin {

// Shows the modal error box for a failure: the message by the full-stop
// rule, the application title as caption, the stop icon and one OK button.
// While it is up the program's other windows are disabled; it returns when
// the user has closed it, with the focus back where it was.
void ShowErrorBox(const std::string &message);

// Runs a command; any failure it raises is shown in the error box instead of
// unwinding further (through the toolkit's or the system's frames).
template <class Command> void RunGuarded(Command &&command)
{
    RunShowingFailure(std::forward<Command>(command), ShowErrorBox);
}

} // namespace marvolin
