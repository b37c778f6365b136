#include "BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor(std::uint64_t bytes) : shown_(bytes >= kMomentBytes)
{
    // On X11 Qt sends the new cursor to the server at once, before the work
    // keeps the event loop from running.
    if (shown_)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}
