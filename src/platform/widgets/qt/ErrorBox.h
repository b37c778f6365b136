#pragma once

#include "rules/ErrorBoxText.h"
#include "rules/Guard.h"

#include <exception>
#include <string>

namespace marvolin {

// Shows the modal error box for a failure: the message by the rule above, the
// application title as caption, the stop icon and one OK button. Returns when
// the user has closed it, with the focus back where it was.
void ShowErrorBox(const std::string &message);

// (The error box for a failure that escaped a command: see Guard.h.)

} // namespace marvolin
