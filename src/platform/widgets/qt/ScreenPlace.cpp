// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenPlace.h"

#include "rules/MonitorFit.h"

namespace marvolin {

namespace {
// Passes position and size, not corners: QRect's right() is left + width - 1, so a width worked
// out from its edges would come out one short.
TRect ToRect(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}
QRect FromRect(const TRect &rect)
{
    return {rect.left, rect.top, rect.width, rect.height};
}
} // namespace

QRect MoveToMonitor(const QRect &window, const QRect &fromMonitor, const QRect &toMonitor)
{
    return FromRect(marvolin::MoveToMonitor(ToRect(window), ToRect(fromMonitor), ToRect(toMonitor)));
}

QRect StoredPlace(const QRect &window, const std::vector<QRect> &monitors, const QRect &nearestWork)
{
    // The monitors keep their order, and an empty list goes on to the rules as an empty one.
    std::vector<TRect> rects;
    for (const QRect &monitor : monitors)
        rects.push_back(ToRect(monitor));
    return FromRect(marvolin::StoredPlace(ToRect(window), rects, ToRect(nearestWork)));
}

} // namespace marvolin
