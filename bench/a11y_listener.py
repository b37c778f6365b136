# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader's ears: listens on AT-SPI for the events a screen reader
registers for (children changed, focus, selection) until killed."""
import pyatspi

events = 0


def heard(event):
    global events
    events += 1


pyatspi.Registry.registerEventListener(heard, "object:children-changed", "focus:", "object:selection-changed",
                                       "object:state-changed:selected", "object:state-changed:focused")
pyatspi.Registry.start()
