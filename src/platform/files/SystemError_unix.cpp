// SPDX-License-Identifier: GPL-3.0-or-later
// The system's error texts on Unix: strerror.
#include "files/SystemError.h"

#include <cstring>

namespace marvolin {

std::string SystemErrorText(int errorCode)
{
    return TrimErrorText(std::strerror(errorCode));
}

} // namespace marvolin
