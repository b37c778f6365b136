/*
 * Computes places from rectangles alone, moving no window; the second function is the first with
 * one screen as both source and target.
 */
#include "MonitorFit.h"

#include <algorithm>

QRect MoveToMonitor(const QRect &window, const QRect &fromMonitor, const QRect &toMonitor)
{
    QPoint topLeft = toMonitor.topLeft() + (window.topLeft() - fromMonitor.topLeft());
    if (topLeft.x() + window.width() > toMonitor.x() + toMonitor.width())
        topLeft.setX(toMonitor.x() + toMonitor.width() - window.width());
    if (topLeft.y() + window.height() > toMonitor.y() + toMonitor.height())
        topLeft.setY(toMonitor.y() + toMonitor.height() - window.height());
    return QRect(topLeft, window.size());
}

QRect PullOntoScreen(const QRect &window, const QRect &screen)
{
    QRect pulled = MoveToMonitor(window, screen, screen);
    // A window larger than the screen comes back with a negative offset: 2000 wide on 1920 gives
    // -80, raised to 0 here.
    pulled.moveTo(std::max(pulled.x(), screen.x()), std::max(pulled.y(), screen.y()));
    return pulled;
}
