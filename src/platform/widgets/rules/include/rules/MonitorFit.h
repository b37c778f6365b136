// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace marvolin {

// A rectangle on the screen: its top-left corner and its size.
struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a window moves when it is shown on another monitor: at the same
// offset from that monitor's top-left corner, pulled back left or up where it
// would pass the monitor's right or bottom edge.
TRect MoveToMonitor(const TRect &window, const TRect &fromMonitor, const TRect &toMonitor);

// Where a window that would stand partly off a screen is pulled back to: by
// the same rule, onto that screen, and never past its top-left corner, so
// that its title bar stays within reach.
TRect PullOntoScreen(const TRect &window, const TRect &screen);

// Where a form opens at its stored place: there, where one of `monitors`
// holds it whole; else pulled onto `nearestWork`, the work area of the
// monitor nearest to it.
TRect StoredPlace(const TRect &window, std::span<const TRect> monitors, const TRect &nearestWork);

} // namespace marvolin
