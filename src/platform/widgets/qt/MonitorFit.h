#pragma once

#include <QRect>

// Where a window moves when it is shown on another monitor: at the same
// offset from that monitor's top-left corner, pulled back left or up where it
// would pass the monitor's right or bottom edge.
QRect MoveToMonitor(const QRect &window, const QRect &fromMonitor, const QRect &toMonitor);

// Where a window that would stand partly off a screen is pulled back to: by
// the same rule, onto that screen, and never past its top-left corner, so
// that its title bar stays within reach.
QRect PullOntoScreen(const QRect &window, const QRect &screen);
