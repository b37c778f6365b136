#pragma once

// Windows always has a display to open windows on.
inline bool FindDisplay(const char *)
{
    return true;
}
