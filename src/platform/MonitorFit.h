#pragma once

#include <QRect>

// Where a window moves when it is shown on another monitor: at the same
// offset from that monitor's top-left corner, pulled back left or up where it
// would pass the monitor's right or bottom edge.
QRect MoveToMonitor(const QRect &window, const QRect &fromMonitor, const QRect &toMonitor);
