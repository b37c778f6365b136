// SPDX-License-Identifier: GPL-3.0-or-later
// A push button on Win32: BUTTON, its clicks passed on by the form.
#include "WinButton.h"

namespace marvolin {

void WinButton::Create(HWND form, const TControlLayout &layout, HFONT font, int id)
{
    CreateWindowOf(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, form, layout, font, id);
}

void WinButton::Click()
{
    SendMessageW(handle_, BM_CLICK, 0, 0);
}

LRESULT WinButton::FromForm(UINT message, WPARAM wParam, LPARAM, bool &handled)
{
    handled = message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED;
    if (handled && onClick_)
        onClick_();
    return 0;
}

} // namespace marvolin
