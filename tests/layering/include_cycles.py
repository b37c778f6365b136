#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails where the sources include each other in a circle.

A unit is a header and the source of the same name: in the same folder,
or include/<part>/X.h with <part>/X.cpp. A unit depends on every unit whose
header it includes ("..." includes, resolved as the compiler would: the
file's own folder, then every include/ folder of the tree; a header found
neither way is each back end's of that name, whichever the build picks). Prints each
circle and exits 1 where there is one; with --expect-circle, the other way
round (to show the check finds one).
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    folder, name = os.path.split(path)
    parts = folder.split(os.sep)
    # include/<part>/X.h belongs with the sources beside include/
    if len(parts) >= 2 and parts[-2] == "include":
        folder = os.sep.join(parts[:-2])
    return os.path.join(folder, os.path.splitext(name)[0])


def dependencies(root):
    sources = []
    include_roots = []
    for folder, folders, files in os.walk(root):
        if os.path.basename(folder) == "include":
            include_roots.append(folder)
        sources += [os.path.join(folder, f) for f in files if f.endswith((".h", ".cpp"))]
    graph = {}
    for source in sources:
        unit = unit_of(source)
        graph.setdefault(unit, set())
        with open(source, encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                found = [
                    c
                    for c in (os.path.normpath(os.path.join(b, included)) for b in [os.path.dirname(source)] + include_roots)
                    if os.path.isfile(c)
                ][:1] or [c for c in sources if c.endswith(os.sep + included)]
                graph[unit].update(unit_of(c) for c in found if unit_of(c) != unit)
    return graph


def circles(graph):
    """The strongly connected components of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for other in graph.get(unit, ()):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            component = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                component.append(other)
                if other == unit:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for unit in sorted(graph):
        if unit not in index:
            visit(unit)
    return found


def main():
    arguments = [a for a in sys.argv[1:] if a != "--expect-circle"]
    expect = "--expect-circle" in sys.argv[1:]
    root = arguments[0]
    found = circles(dependencies(root))
    for component in found:
        print("include circle: " + " <-> ".join(os.path.relpath(u, root) for u in component))
    if expect:
        if not found:
            print("no include circle found where there is one")
        return 0 if found else 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
