// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace marvolin {

// The busy cursor over the program's windows while a command works through
// more bytes than take a moment (a load or save of long lists), so that a
// window that does not answer for a while says why. It is restored on every
// way out, before any error box shows.
class BusyCursor {
public:
    explicit BusyCursor(std::uint64_t bytes);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    // Makes the window system's busy cursor ahead of its first use, where
    // that would otherwise take a moment inside the first long command. For
    // when the program is idle.
    static void Prepare();

    // About a tenth of a second's reading or writing on a slow disk; less
    // would only make the cursor flicker.
    static constexpr std::uint64_t kMomentBytes = std::uint64_t{16} << 20;

private:
    bool shown_;
    void *previous_ = nullptr; // the cursor to restore, where the system needs it
};

} // namespace marvolin
