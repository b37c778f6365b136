#pragma once

namespace marvolin {

// Watches Qt's start: a display that is named but cannot be reached (no X
// server at DISPLAY, a compositor gone from WAYLAND_DISPLAY) makes Qt abort
// with a page of advice about plugins. While a watch lives, that ends the
// program with the one line FindDisplay says for a missing display, and
// exit code 1; what Qt said meanwhile is kept, and passed on once the
// display is open.
class DisplayWatch {
public:
    explicit DisplayWatch(const char *programPath);
    ~DisplayWatch() { Done(); }
    // The display is open: what Qt said is passed on.
    void Done();
    DisplayWatch(const DisplayWatch &) = delete;
    DisplayWatch &operator=(const DisplayWatch &) = delete;
};

} // namespace marvolin
