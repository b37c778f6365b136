// SPDX-License-Identifier: GPL-3.0-or-later
// The visible floor of a load: the least a program of the X server's own
// kind does to show both lists after a click. A window of the main window's
// size and name ("Marvolin floor"); a click anywhere reads both list files
// whole (on two threads where the program uses two), notes every line start as the load floor does, and draws the rows
// of both lists that fit in their boxes, with the same font through Xft.
// Nothing else: no widgets, no scroll bars, no cursor.
//
//   bench_visible_floor LIST1 LIST2      (blackbox.py clicks it and times it)
#include "LoadFloor.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Box {
    int x, y, width, height;
};
// Where the main window's lists are, at 96 dpi.
constexpr Box kLists[] = {{8, 48, 273, 265}, {344, 48, 273, 265}};
constexpr int kRowHeight = 13;

// The bytes of a line, up to its line break (at most what a row can show).
int LineLength(const char *line)
{
    int length = 0;
    while (length < 400 && line[length] != '\r' && line[length] != '\n' && line[length] != '\0')
        ++length;
    return length;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: bench_visible_floor LIST1 LIST2\n", stderr);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("bench_visible_floor: no display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const unsigned long face = 0xF0F0F0, white = WhitePixel(display, screen);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 722, 369, 0, BlackPixel(display, screen), face);
    XStoreName(display, window, "Marvolin floor");
    XSelectInput(display, window, ExposureMask | ButtonPressMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XftFont *font = XftFontOpen(display, screen, XFT_FAMILY, XftTypeString, "Liberation Sans", XFT_PIXEL_SIZE,
                                XftTypeDouble, 11.0, nullptr);
    XftDraw *draw = XftDrawCreate(display, window, DefaultVisual(display, screen), DefaultColormap(display, screen));
    XftColor black;
    XftColorAllocName(display, DefaultVisual(display, screen), DefaultColormap(display, screen), "black", &black);

    std::vector<bench::Indexed> lists;
    const auto drawLists = [&] {
        XSetForeground(display, gc, white);
        for (std::size_t list = 0; list < 2; ++list) {
            const Box &box = kLists[list];
            XFillRectangle(display, window, gc, box.x, box.y, static_cast<unsigned>(box.width),
                           static_cast<unsigned>(box.height));
            if (lists.size() != 2)
                continue;
            const bench::Indexed &file = lists[list];
            const auto *starts = reinterpret_cast<const std::uint32_t *>(file.starts.get());
            const std::size_t rows = std::min<std::size_t>(file.count, (box.height - 4) / kRowHeight);
            for (std::size_t row = 0; row < rows; ++row) {
                const char *line = file.text.get() + starts[row];
                XftDrawStringUtf8(draw, &black, font, box.x + 3,
                                  box.y + 2 + static_cast<int>(row) * kRowHeight + font->ascent,
                                  reinterpret_cast<const FcChar8 *>(line), LineLength(line));
            }
        }
        XFlush(display);
    };

    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            drawLists();
        } else if (event.type == ButtonPress && lists.empty()) {
            auto both = bench::ReadAndIndexBoth(argv[1], argv[2]);
            lists.push_back(std::move(both.first));
            lists.push_back(std::move(both.second));
            drawLists();
        }
    }
}
