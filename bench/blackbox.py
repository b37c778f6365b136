# SPDX-License-Identifier: GPL-3.0-or-later
"""The first load as a user sees it: from a click on "Загрузка", sent through
the XTEST extension, to the X server's last DAMAGE of the lists' area, in a
fresh process each run, in turn with the visible floor (bench_visible_floor:
a bare Xlib window that reads, indexes and draws the first rows of both
lists on a click, timed the same way) and a fresh process of the load floor
(read and index only).
Memory is touched and freed just before each timed load on both sides (the
click; the floor's start): this virtual machine hands freed memory back to
its host within about two seconds, and memory the host must supply again
costs many times more to touch, so the same wait must come before both.

  blackbox.py BUILD_DIR RUNS [[COUNTx]LENGTH[-LONGEST] ...]     (under an X server: xvfb-run)

Prints a table over list sizes and title lengths (2 x COUNT titles of LENGTH
bytes, or of LENGTH to LONGEST; COUNT 1,000,000 where none is given) and a
goal line for the worst ratio of medians to the visible floor.
"""
import ctypes
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

from xdamage import REPORT_RAW_RECTANGLES, DamageNotify, open_display, x11, xdamage, xtst

# Where the button and the lists are in the window (its layout, at 96 dpi).
LOAD_BUTTON = (632 + 73 // 2, 96 + 41 // 2)
LISTS = [(8, 48, 273, 265), (344, 48, 273, 265)]
QUIET = 0.5  # seconds without a repaint of the lists that end a load


display, damage_base = open_display("blackbox.py")

libc = ctypes.CDLL(None, use_errno=True)
libc.mmap.restype = ctypes.c_void_p
libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_long]
libc.madvise.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]
libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
PROT_READ_WRITE, MAP_PRIVATE_ANONYMOUS, MADV_HUGEPAGE = 3, 0x22, 14


def touch_and_free(megabytes):
    """Makes the system hand this much memory over, in huge pages as the
    program's lists take it, and take it back."""
    size = megabytes << 20
    block = libc.mmap(None, size, PROT_READ_WRITE, MAP_PRIVATE_ANONYMOUS, -1, 0)
    libc.madvise(block, size, MADV_HUGEPAGE)
    ctypes.memset(block, 1, size)
    libc.munmap(block, size)


def lists_repainted(timeout):
    """Waits up to `timeout` seconds for a repaint of the lists' area; the
    time it came, or None."""
    end = time.monotonic() + timeout
    event = DamageNotify()
    while True:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type != damage_base.value:
                continue
            area = event.area
            for (x, y, width, height) in LISTS:
                if area.x < x + width and x < area.x + area.width and area.y < y + height and y < area.y + area.height:
                    return time.monotonic()
        left = end - time.monotonic()
        if left <= 0:
            return None
        select.select([x11.XConnectionNumber(display)], [], [], left)


def window_named(name, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True, text=True)
        if found.stdout.split():
            return int(found.stdout.split()[0])
        time.sleep(0.05)
    sys.exit("blackbox.py: no window named " + name)


def black_box_load(command, name, env, megabytes):
    """Milliseconds from a click on "Загрузка" (where the window has it) to
    the lists' last repaint."""
    process = subprocess.Popen(command, env=env, stderr=subprocess.DEVNULL)
    try:
        window = window_named(name)
        # Gone with the window, when the program ends.
        xdamage.XDamageCreate(display, window, REPORT_RAW_RECTANGLES)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        x11.XTranslateCoordinates(display, window, x11.XDefaultRootWindow(display), LOAD_BUTTON[0], LOAD_BUTTON[1],
                                  ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        xtst.XTestFakeMotionEvent(display, -1, x.value, y.value, 0)
        x11.XSync(display, 0)
        while lists_repainted(QUIET):  # the first paint, and anything the pointer caused
            pass
        touch_and_free(megabytes)
        xtst.XTestFakeButtonEvent(display, 1, 1, 0)
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        x11.XFlush(display)
        clicked = time.monotonic()
        last = None
        while (repainted := lists_repainted(QUIET if last else 30)) is not None:
            last = repainted
        if last is None:
            sys.exit("blackbox.py: the lists were never repainted")
        return (last - clicked) * 1000
    finally:
        process.terminate()
        process.wait()


def spread(times):
    return f"{statistics.median(times):.1f} ms ({min(times):.1f} / {statistics.median(times):.1f} / {max(times):.1f})"


def parse_size(text):
    """COUNT, SHORTEST and LONGEST of "[COUNTx]LENGTH[-LONGEST]"."""
    count, _, lengths = text.rpartition("x")
    shortest, _, longest = lengths.partition("-")
    return int(count or 1000000), int(shortest), int(longest or shortest)


def main():
    build, runs = sys.argv[1], int(sys.argv[2])
    sizes = [parse_size(size) for size in sys.argv[3:]] or [(1000000, length, length) for length in (1, 3, 6, 15, 200)]
    bench = os.path.join(build, "bench", "bench_lists")
    program = os.path.join(build, "marvolin")
    print("| 2 × titles of bytes | Marvolin: click to the lists' last repaint (min / median / max) "
          "| visible floor: the same | ratio | load floor: read and index, fresh process | ratio |\n"
          "|---:|---:|---:|---:|---:|---:|")
    worst, worst_length = 0, None
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ, XDG_DATA_HOME=data, QT_QPA_PLATFORM="xcb")
        files = [os.path.join(data, "marvolin", f"database{list}.txt") for list in (1, 2)]
        visible_floor = [os.path.join(build, "bench", "bench_visible_floor")] + files
        for count, shortest, longest in sizes:
            length = f"{shortest}–{longest}" if longest != shortest else str(shortest)
            subprocess.run([bench, "--write-lists", str(count), str(shortest), str(longest)], env=env, check=True,
                           stderr=subprocess.DEVNULL)
            # Three times the lists' files.
            megabytes = max(256, 3 * sum(os.path.getsize(file) for file in files) >> 20)
            ours, visible, floor = [], [], []
            for _ in range(runs):
                touch_and_free(megabytes)
                floor.append(float(subprocess.run([bench, "--child-floor-load"], env=env, check=True,
                                                  capture_output=True, text=True).stdout.split()[0]))
                ours.append(black_box_load([program], "^Marvolin$", env, megabytes))
                visible.append(black_box_load(visible_floor, "^Marvolin floor$", env, megabytes))
            ratio = statistics.median(ours) / statistics.median(visible)
            print(f"| {count:,} × {length} | {spread(ours)} | {spread(visible)} | {ratio:.2f} | {spread(floor)} "
                  f"| {statistics.median(ours) / statistics.median(floor):.2f} |", flush=True)
            if ratio > worst:
                worst, worst_length = ratio, f"2 × {count:,} titles of {length} bytes"
    print(f"@goal|first load seen from outside (click to last repaint) ≤ 1.25 × the visible "
          f"floor, any size and title length|{worst_length}|a bare Xlib window that reads, indexes and "
          f"draws the first rows|{worst:.2f}|1.25|{'yes' if worst <= 1.25 else 'no'}")


main()
