// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace marvolin {

// The time saves date their generations and set-aside records by, and thin
// generations by: the system's, or one a test sets.
std::int64_t Now(); // seconds since 1970, UTC
// `clock` from now on; an empty one goes back to the system's.
void SetClock(std::function<std::int64_t()> clock);

// A time as local date and time to the second, as a file name takes it
// ("2027-01-02_07-48-35"), and back (-1 for a name that is none).
std::string LocalTimeName(std::int64_t when);
std::int64_t FromLocalTimeName(const std::string &name);
// Such a name written for a mark in another name ("20270102-074835") or
// for people to read ("2027-01-02 07:48:35"); a name that is none as it is.
enum class TimeStyle { Mark, Reading };
std::string LocalTimeAs(const std::string &name, TimeStyle style);

} // namespace marvolin
