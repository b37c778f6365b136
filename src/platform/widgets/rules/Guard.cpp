// SPDX-License-Identifier: GPL-3.0-or-later
// What the error box says for failures of the kinds a command can raise.
#include "rules/Guard.h"

#include <new>

namespace marvolin {

std::string FailureText(const std::exception &failure)
{
    if (dynamic_cast<const std::bad_alloc *>(&failure))
        return "Out of memory";
    return failure.what();
}

} // namespace marvolin
