// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// The text the error box shows for a failure's message: a full stop is
// appended when the message is not empty and its last byte sorts above '.'.
std::string ErrorBoxText(const std::string &message);

} // namespace marvolin
