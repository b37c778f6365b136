# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader reads of the running program, through AT-SPI.

    a11y.py focused        the focused control: its role and name
    a11y.py entries NAME   the entries of the list named NAME, one a line
    a11y.py selected NAME  the selected entries of that list
"""
import sys
import time

import pyatspi


def application():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "marvolin":
                return app
        time.sleep(0.1)
    sys.exit("no application named marvolin on the accessibility bus")


def controls(node):
    for child in node:
        if child is None:
            continue
        yield child
        if child.getRoleName() not in ("list", "application"):
            yield from controls(child)


def main():
    app = application()
    if sys.argv[1] == "focused":
        for control in controls(app):
            if control.getState().contains(pyatspi.STATE_FOCUSED) and control.getRoleName() != "list item":
                print(f"{control.getRoleName()}: {control.name}")
                return
        print("nothing focused")
    elif sys.argv[1] in ("entries", "selected"):
        for control in controls(app):
            if control.getRoleName() == "list" and control.name == sys.argv[2]:
                for entry in control:
                    if sys.argv[1] == "entries" or entry.getState().contains(pyatspi.STATE_SELECTED):
                        print(entry.name)
                return
        sys.exit(f"no list named {sys.argv[2]}")


main()
