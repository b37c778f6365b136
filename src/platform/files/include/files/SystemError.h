// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// The system's own description of an error code (errno on Unix, a Win32
// error code on Windows), without the trailing spaces, control characters
// and full stops some systems add.
std::string SystemErrorText(int errorCode);

// Removes trailing spaces, control characters and full stops.
std::string TrimErrorText(std::string text);

} // namespace marvolin
