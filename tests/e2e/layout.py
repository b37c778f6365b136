#!/usr/bin/env python3
"""Prints a form's controls from the layout table the build made of its .ui file.

    layout.py ui_UnitN.h

One line a control, in creation order, its fields separated by tabs: its
name, left, top, width and height (client coordinates at the stored
layout), its place in the tab order (-1 for none), and what a screen reader
says of it as it gets the focus ("push button: Добавить").
"""
import ast
import re
import sys

STRING = r'("(?:[^"\\]|\\.)*")'
NUMBER = r"(-?\d+)"
ROW = re.compile(
    r"\{TControlKind::(\w+), " + STRING + (", " + NUMBER) * 4 + (", " + STRING) * 3
    + ", " + NUMBER + r", \w+, \w+, " + NUMBER + ", " + NUMBER + r"\}")
ROLES = {"Label": "label", "Edit": "text", "Button": "push button", "ListBox": "list"}


def main(header):
    with open(header, encoding="utf-8") as table:
        rows = ROW.findall(table.read())
    if not rows:
        sys.exit(f"no controls in {header}")
    for kind, name, left, top, width, height, caption, accessible, _, _, _, tab in rows:
        heard = ast.literal_eval(accessible) or ast.literal_eval(caption)
        print("\t".join([ast.literal_eval(name), left, top, width, height, tab, f"{ROLES[kind]}: {heard}"]))


if __name__ == "__main__":
    main(sys.argv[1])
