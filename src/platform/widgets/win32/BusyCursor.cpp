// SPDX-License-Identifier: GPL-3.0-or-later
// The busy cursor on Win32.
#include "widgets/BusyCursor.h"

#include <windows.h>

namespace marvolin {

BusyCursor::BusyCursor(std::uint64_t bytes) : shown_(bytes >= kMomentBytes)
{
    if (shown_)
        previous_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

BusyCursor::~BusyCursor()
{
    if (shown_)
        SetCursor(static_cast<HCURSOR>(previous_));
}

// The system's cursors are loaded with it: nothing to make ahead.
void BusyCursor::Prepare() {}

} // namespace marvolin
