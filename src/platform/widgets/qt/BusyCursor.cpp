// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

namespace marvolin {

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

void BusyCursor::Prepare()
{
    // The window system keeps each cursor it made; a hidden window of our own
    // has it made, and no window the user sees changes.
    QWindow window;
    window.create();
    window.setCursor(Qt::WaitCursor);
}

} // namespace marvolin
