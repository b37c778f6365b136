#pragma once

#include "rules/MonitorFit.h"

#include <QRect>

namespace marvolin {

// The shared rules of where a window goes on a monitor (see the rules'
// MonitorFit.h), on Qt's rectangles.
QRect MoveToMonitor(const QRect &window, const QRect &fromMonitor, const QRect &toMonitor);
QRect PullOntoScreen(const QRect &window, const QRect &screen);

} // namespace marvolin
