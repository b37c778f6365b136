// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace marvolin {

// What the error box says of a failure: its message, "Out of memory" for a
// failed allocation.
std::string FailureText(const std::exception &failure);
// ... and of a failure of no known kind.
inline constexpr const char *kUnknownFailure = "Unknown failure";

// Runs a command; any failure it raises is handed to `show` (the back end's
// error box) instead of unwinding further, through the toolkit's or the
// system's frames. What the command did before the failure stays done. The
// one place failures are caught: every click, and the application's
// backstop for any other event.
template <class Command, class Show> void RunShowingFailure(Command &&command, Show &&show)
{
    try {
        std::forward<Command>(command)();
    } catch (const std::exception &failure) {
        show(FailureText(failure));
    } catch (...) {
        show(kUnknownFailure);
    }
}

} // namespace marvolin
