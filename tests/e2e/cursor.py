# SPDX-License-Identifier: GPL-3.0-or-later
"""The X server's current cursor, through the XFixes extension.

  cursor.py now            prints the serial of the cursor shown now
  cursor.py watch SECONDS [BACK]
                           prints the serial of each cursor shown, as the
                           server reports each change, for SECONDS, or until
                           the cursor BACK shows again after another
"""
import ctypes
import sys
import time

x11 = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.c_void_p),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class CursorNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("subtype", ctypes.c_int),
                ("cursor_serial", ctypes.c_ulong), ("timestamp", ctypes.c_ulong),
                ("cursor_name", ctypes.c_ulong), ("padding", ctypes.c_char * 128)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
xfixes.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
xfixes.XFixesSelectCursorInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cursor.py: no display")
event_base, error_base = ctypes.c_int(), ctypes.c_int()
major, minor = ctypes.c_int(5), ctypes.c_int(0)
if not xfixes.XFixesQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
    sys.exit("cursor.py: no XFixes")
xfixes.XFixesQueryVersion(display, ctypes.byref(major), ctypes.byref(minor))

if sys.argv[1] == "now":
    print(xfixes.XFixesGetCursorImage(display).contents.cursor_serial)
else:
    xfixes.XFixesSelectCursorInput(display, x11.XDefaultRootWindow(display), 1)  # display cursor changes
    x11.XFlush(display)
    print("watching", flush=True)
    end = time.monotonic() + float(sys.argv[2])
    back = int(sys.argv[3]) if len(sys.argv) > 3 else None
    event = CursorNotify()
    changed = False
    while time.monotonic() < end:
        while x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == event_base.value + 1:  # XFixesCursorNotify
                print(event.cursor_serial, flush=True)
                if changed and event.cursor_serial == back:
                    sys.exit(0)
                changed = True
        time.sleep(0.002)
