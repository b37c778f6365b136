# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows build as a user sees it under Wine: a click or a key sent
through XTEST to the X server Wine draws on, the end read from that server's
DAMAGE reports, each run a fresh process, in turn with a Win32 floor
(bench_windows_floor: a bare window that reads, indexes and draws on a click;
a bare window with one line for start-up). Run by bench/windows.sh inside an
X server with no window manager, WINEPREFIX set and "wine" the build's loader.

  blackbox.py BUILD_DIR RUNS startup | loads LIST_FILE LIST_FILE | commands

Prints "@" lines bench/windows.sh makes its tables of.
"""
import ctypes
import os
import select
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from xdamage import REPORT_RAW_RECTANGLES, DamageNotify, open_display, x11, xdamage, xtst

QUIET = 0.5  # seconds without a report that end what a click started
START_QUIET = 1.5  # the same for a start (Wine's first start of a process may pause)


display, damage_base = open_display("blackbox.py")
# Without a window manager or compositing, whatever any window draws is
# reported on the root: Wine's window and the floors' alike, from their
# first pixel.
xdamage.XDamageCreate(display, x11.XDefaultRootWindow(display), REPORT_RAW_RECTANGLES)
x11.XSync(display, 0)

libc = ctypes.CDLL(None, use_errno=True)
libc.mmap.restype = ctypes.c_void_p
libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_long]
libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]


def touch_and_free(megabytes):
    """Makes the system hand this much memory over and take it back, before
    a timed click on either side (see bench/blackbox.py)."""
    size = megabytes << 20
    block = libc.mmap(None, size, 3, 0x22, -1, 0)
    ctypes.memset(block, 1, size)
    libc.munmap(block, size)


def overlaps(area, places):
    return not places or any(area.x < x + w and x < area.x + area.width and area.y < y + h and y < area.y + area.height
                             for (x, y, w, h) in places)


def reports(timeout, places=None):
    """Waits up to `timeout` seconds for a report in `places` (anywhere when
    None); the time it came, or None."""
    end = time.monotonic() + timeout
    event = DamageNotify()
    while True:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == damage_base.value and overlaps(event.area, places):
                return time.monotonic()
        left = end - time.monotonic()
        if left <= 0:
            return None
        select.select([x11.XConnectionNumber(display)], [], [], left)


def until_quiet(first_timeout, quiet, places=None):
    """The last report's time and how many came, up to `quiet` seconds
    without one."""
    last, count = None, 0
    while (came := reports(quiet if last else first_timeout, places)) is not None:
        last, count = came, count + 1
    return last, count


def where(build, title):
    """The buttons (by text; the leftmost of a text), lists and edit boxes
    (left to right) of the window with this title."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = subprocess.run(["wine", os.path.join(build, "bench", "windows", "bench_windows_floor.exe"), "where",
                                title], capture_output=True)
        lines = found.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
        if found.returncode == 0 and lines:
            controls = {"button": [], "list": [], "edit": []}
            for line in lines:
                kind, x, y, w, h, *text = line.split(" ")
                controls[kind].append((int(x), int(y), int(w), int(h), " ".join(text).strip()))
            # Left to right, then top to bottom.
            buttons = {}
            for (x, y, w, h, text) in sorted(controls["button"]):
                buttons.setdefault(text, (x, y, w, h))
            return buttons, [c[:4] for c in sorted(controls["list"])], [c[:4] for c in sorted(controls["edit"])]
        time.sleep(0.1)
    sys.exit("blackbox.py: no window titled " + title)


def click(place):
    x, y, w, h = place
    xtst.XTestFakeMotionEvent(display, -1, x + w // 2, y + h // 2, 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
    return time.monotonic()


def key(keysym):
    code = x11.XKeysymToKeycode(display, keysym)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XFlush(display)
    return time.monotonic()


def timed(action, places, timeout=60):
    """Milliseconds from the action to the last report in `places`."""
    started = action()
    last, _ = until_quiet(timeout, QUIET, places)
    if last is None:
        sys.exit("blackbox.py: nothing was repainted")
    return (last - started) * 1000


class Started:
    """A fresh process of a Windows program, shown, quiet; gone at the end."""

    def __init__(self, command, title, build):
        self.launched = time.monotonic()
        self.process = subprocess.Popen(["wine"] + command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.shown, self.paints = until_quiet(60, START_QUIET)
        if title:
            self.buttons, self.lists, self.edits = where(build, title)

    def close(self):
        self.process.terminate()
        self.process.wait()
        until_quiet(0.2, 0.2)  # what closing the window drew


def spread(times):
    return f"{min(times):.1f} / {statistics.median(times):.1f} / {max(times):.1f}"


def start_up(build, runs):
    ours, bare, paints = [], [], {"ours": [], "bare": []}
    floor = os.path.join(build, "bench", "windows", "bench_windows_floor.exe")
    for _ in range(runs):
        for times, kind, command, title in ((ours, "ours", [os.path.join(build, "marvolin.exe")], None),
                                            (bare, "bare", [floor, "bare"], None)):
            started = Started(command, title, build)
            times.append((started.shown - started.launched) * 1000)
            paints[kind].append(started.paints)
            started.close()
    print(f"@startup|{spread(ours)}|{spread(bare)}|{statistics.median(ours) / statistics.median(bare):.2f}|"
          f"{statistics.median(paints['ours']):.0f}|{statistics.median(paints['bare']):.0f}", flush=True)


def loads(build, runs, megabytes):
    """First and second loads in each fresh process, ours in turn with the floor's."""
    floor = os.path.join(build, "bench", "windows", "bench_windows_floor.exe")
    times = {"ours": ([], []), "floor": ([], [])}
    for _ in range(runs):
        for kind, command, title in (("ours", [os.path.join(build, "marvolin.exe")], "Marvolin"),
                                     ("floor", [floor, "floor"], "Marvolin floor")):
            started = Started(command, title, build)
            load = started.buttons["Загрузка"]
            xtst.XTestFakeMotionEvent(display, -1, load[0] + load[2] // 2, load[1] + load[3] // 2, 0)
            until_quiet(QUIET, QUIET)  # anything the pointer caused
            for second in (0, 1):
                touch_and_free(megabytes)
                times[kind][second].append(timed(lambda: click(load), started.lists))
            started.close()
    for second in (0, 1):
        ours, floors = times["ours"][second], times["floor"][second]
        print(f"@load{second + 1}|{spread(ours)}|{spread(floors)}|"
              f"{statistics.median(ours) / statistics.median(floors):.2f}", flush=True)


def commands(build, runs):
    """Each command on the loaded lists, its first entry chosen by a click;
    type-ahead to a title at the end."""
    started = Started([os.path.join(build, "marvolin.exe")], "Marvolin", build)
    buttons, lists = started.buttons, started.lists
    timed(lambda: click(buttons["Загрузка"]), lists, timeout=600)
    first_row = [(x + 4, y + 3, 20, 8) for (x, y, w, h) in lists]

    def run(name, prepare, action):
        times = []
        for _ in range(runs):
            prepare()
            until_quiet(QUIET, QUIET)
            times.append(timed(action, lists))
        print(f"@command|{name}|{spread(times)}|{statistics.median(times):.1f}|{max(times):.1f}", flush=True)

    run(">> on the first entry", lambda: click(first_row[0]), lambda: click(buttons[">>"]))
    run("<< on the first entry", lambda: click(first_row[1]), lambda: click(buttons["<<"]))
    run("Удалить on the first entry", lambda: click(first_row[0]), lambda: click(buttons["Удалить"]))
    # The only title starting with "z", added at the end of the first list;
    # then "z" typed in that list from its start, once its typing interval
    # is over.
    click(started.edits[0])
    for letter in b"zz":
        key(letter)
    timed(lambda: click(buttons["Добавить"]), lists)

    def from_the_start():
        click(first_row[0])
        key(0xFF50)  # Home
        until_quiet(QUIET, QUIET)
        time.sleep(1.1)

    run("type-ahead to the last entry", from_the_start, lambda: key(ord("z")))
    started.close()


def main():
    build, runs, what, lists = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    if what == "startup":
        start_up(build, runs)
    elif what == "loads":
        # Three times the lists' files.
        loads(build, runs, max(256, 3 * sum(os.path.getsize(path) for path in lists) >> 20))
    elif what == "commands":
        commands(build, runs)


main()
