#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints a form's controls as its stored layout gives them.

    layout.py FORM.ui

Read by the build's own reader of the layouts (ui_to_layout.py), so that the
tests click where the program's table puts each control. One line a
control, in creation order, its fields separated by tabs: its name, left,
top, width and height (client coordinates at the stored layout), its place
in the tab order (-1 for none), and what a screen reader says of it as it
gets the focus ("push button: Добавить").
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # nothing left in the sources
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "src", "platform", "widgets"))
import ui_to_layout  # noqa: E402

ROLES = {"Label": "label", "Edit": "text", "Button": "push button", "ListBox": "list"}


def main(source):
    root = ElementTree.parse(source).getroot()
    tab_stops = [t.text for t in root.findall("./tabstops/tabstop")]
    for control in root.find("widget").findall("widget"):
        name = control.get("name")
        kind = ui_to_layout.KINDS[control.get("class").split("::")[-1]]
        heard = ui_to_layout.text_of(control, "accessibleName") or ui_to_layout.text_of(control, "text")
        tab = tab_stops.index(name) if name in tab_stops else -1
        print("\t".join([name, *map(str, ui_to_layout.geometry(control)), str(tab), f"{ROLES[kind]}: {heard}"]))


if __name__ == "__main__":
    main(sys.argv[1])
