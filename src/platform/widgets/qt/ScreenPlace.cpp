/*
 * Applies the shared window placement rules to Qt's rectangles by converting them to TRect and
 * back.
 */
#include "ScreenPlace.h"

#include "rules/MonitorFit.h"

namespace marvolin {

namespace {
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
    // The TRect arguments select the rules' overload, so this does not call itself; PullOntoScreen
    // below works likewise.
    return FromRect(marvolin::MoveToMonitor(ToRect(window), ToRect(fromMonitor), ToRect(toMonitor)));
}

QRect PullOntoScreen(const QRect &window, const QRect &screen)
{
    return FromRect(marvolin::PullOntoScreen(ToRect(window), ToRect(screen)));
}

} // namespace marvolin
