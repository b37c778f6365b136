#pragma once

namespace marvolin {

// Windows always has a display to open windows on.
inline bool FindDisplay(const char *)
{
    return true;
}

} // namespace marvolin
