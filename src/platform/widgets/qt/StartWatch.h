// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace marvolin {

// Watches the program's start, until its window is first painted, for what would
// otherwise end it with an abort, a crash or a hang, and ends it instead
// with one line on standard error and exit code 1:
// - a display that is named but cannot be reached (no X server at DISPLAY,
//   a compositor gone from WAYLAND_DISPLAY), where Qt aborts with a page of
//   advice about plugins: the line FindDisplay says for a missing display;
// - a thread Qt cannot make (its D-Bus connection then waits for it
//   forever), or memory that runs out: not enough memory to start.
// Memory is named only where it ran out: under an address space limit,
// where little of it is left. A crash with room to spare says that it
// crashed, and goes on as a crash; a slow start is left to go on.
// What Qt said meanwhile, and what the libraries below it wrote to
// standard error themselves, is kept, and passed on once the start is over.
// Under a limit on the address space, Qt's pool of painting threads is
// made small, and made at once, so that none need be made later; the
// start holds some room back and gives it up once it is over, so that
// what Qt makes only later (the error box, say) has room.
class StartWatch {
public:
    // `programPath`: the program as it was started (its first argument),
    // which the line it ends with names.
    explicit StartWatch(const char *programPath);
    ~StartWatch() { Done(); }
    // The start is over: what Qt said is passed on.
    void Done();
    // The start is over once `window` (shown) is first painted, or after a
    // while without a paint (a window the desktop keeps hidden).
    void DoneOncePainted(QWidget *window);
    // Once the application object is made, before any painting: under an
    // address space limit, Qt's painting threads made few and lasting.
    static void FitThreadsToAddressSpace();
    // Once the application object is made and its threads started: under
    // a limit, the start goes on only where the room it still needs (the
    // forms, their first paint) is left, and ends with one line otherwise.
    static void RequireRoomToFinish();
    StartWatch(const StartWatch &) = delete;
    StartWatch &operator=(const StartWatch &) = delete;
};

// Says that no display could be used, and why, as FindDisplay does.
void SayNoDisplay(const char *programPath, const char *why);

} // namespace marvolin
