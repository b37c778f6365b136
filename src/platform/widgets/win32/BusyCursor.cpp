// The busy cursor on Win32.
#include "BusyCursor.h"

namespace marvolin {

BusyCursor::BusyCursor(std::uint64_t bytes) : shown_(bytes >= kMomentBytes)
{
    if (shown_)
        previous_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

BusyCursor::~BusyCursor()
{
    if (shown_)
        SetCursor(previous_);
}

} // namespace marvolin
