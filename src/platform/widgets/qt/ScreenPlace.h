// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/MonitorFit.h"

#include <QRect>

#include <vector>

namespace marvolin {

// The shared rules of where a window goes on a monitor (see the rules'
// MonitorFit.h), on Qt's rectangles.
QRect MoveToMonitor(const QRect &window, const QRect &fromMonitor, const QRect &toMonitor);
QRect StoredPlace(const QRect &window, const std::vector<QRect> &monitors, const QRect &nearestWork);

} // namespace marvolin
