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
// What Qt said meanwhile is kept, and passed on once the start is over.
// Under a limit on the address space, Qt's pool of painting threads is
// made small, and made at once, so that none need be made later.
class StartWatch {
public:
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
    StartWatch(const StartWatch &) = delete;
    StartWatch &operator=(const StartWatch &) = delete;
};

// Says that no display could be used, and why, as FindDisplay does.
void SayNoDisplay(const char *programPath, const char *why);

} // namespace marvolin
