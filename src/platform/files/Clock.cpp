// SPDX-License-Identifier: GPL-3.0-or-later
// The clock of the saves, and local date-time names.
#include "files/Clock.h"

#include "Disk.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace marvolin {

namespace {
std::function<std::int64_t()> &Clock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}
} // namespace

// Seconds since the epoch, from the clock given to SetClock; while none is set, or after an empty
// one is, the system's time.
std::int64_t Now()
{
    return Clock() ? Clock()() : static_cast<std::int64_t>(std::time(nullptr));
}

void SetClock(std::function<std::int64_t()> clock)
{
    Clock() = std::move(clock);
}

std::string LocalTimeName(std::int64_t when)
{
    std::tm local{};
    char name[32] = {};
    // The fallback has the shape of a real name, so ParseLocalTimeName still reads six numbers
    // from it.
    if (!disk::LocalTime(when, local) || std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local) == 0)
        return "0000-00-00_00-00-00";
    return name;
}

namespace {

// Leaves the numbers as written, a full year and months from 1, not as std::tm counts them. Ranges
// and trailing text are not checked.
bool ParseLocalTimeName(const std::string &name, std::tm &local)
{
    return std::sscanf(name.c_str(), "%4d-%2d-%2d_%2d-%2d-%2d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                       &local.tm_hour, &local.tm_min, &local.tm_sec) == 6;
}

} // namespace

// As a Mark, "2024-03-05_14-07-09" becomes "20240305-140709"; a name that does not parse comes
// back unchanged.
std::string LocalTimeAs(const std::string &name, TimeStyle style)
{
    std::tm local{};
    if (!ParseLocalTimeName(name, local))
        return name;
    char text[64] = {};
    std::snprintf(text, sizeof text,
                  style == TimeStyle::Mark ? "%04d%02d%02d-%02d%02d%02d" : "%04d-%02d-%02d %02d:%02d:%02d",
                  local.tm_year, local.tm_mon, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::int64_t FromLocalTimeName(const std::string &name)
{
    std::tm local{};
    if (!ParseLocalTimeName(name, local))
        return -1;
    // mktime counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1; // whichever held then
    return static_cast<std::int64_t>(std::mktime(&local));
}

} // namespace marvolin
