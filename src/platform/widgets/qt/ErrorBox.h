#pragma once

#include <exception>
#include <string>

// The text the error box shows for a failure's message: a full stop is
// appended when the message is not empty and its last byte sorts above '.'.
std::string ErrorBoxText(const std::string &message);

// Shows the modal error box for a failure: the message by the rule above, the
// application title as caption, the stop icon and one OK button. Returns when
// the user has closed it, with the focus back where it was.
void ShowErrorBox(const std::string &message);

// The error box for any failure that escaped a command.
void ShowException(const std::exception &failure);
// The error box for a failure of no known kind.
void ShowUnknownFailure();
