#pragma once

#include <cstdint>

#include <windows.h>

namespace marvolin {

// The busy cursor while a command works through more bytes than take a
// moment (a load or save of long lists), restored on every way out, before
// any error box shows.
class BusyCursor {
public:
    explicit BusyCursor(std::uint64_t bytes);
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    // About a tenth of a second's reading or writing on a slow disk; less
    // would only make the cursor flicker.
    static constexpr std::uint64_t kMomentBytes = std::uint64_t{16} << 20;

private:
    HCURSOR previous_ = nullptr;
    bool shown_;
};

} // namespace marvolin
