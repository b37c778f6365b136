// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up show request on Win32.
#include "Application.h"

namespace marvolin {

// Maps the show command left by the launching process to one of three requests, and carries such a
// request out on the main window. Other commands, such as a plain minimize or hide, end up as
// Normal.
TShowRequest StartupShowRequest()
{
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    // Without this flag wShowWindow holds nothing meaningful.
    if (info.dwFlags & STARTF_USESHOWWINDOW) {
        if (info.wShowWindow == SW_SHOWMAXIMIZED)
            return TShowRequest::Maximized;
        if (info.wShowWindow == SW_SHOWMINNOACTIVE)
            return TShowRequest::MinimizedNoActivate;
    }
    return TShowRequest::Normal;
}

void ShowMainForm(HWND form, TShowRequest request)
{
    switch (request) {
    case TShowRequest::Maximized:
        ShowWindow(form, SW_SHOWMAXIMIZED);
        break;
    case TShowRequest::MinimizedNoActivate:
        ShowWindow(form, SW_SHOWMINNOACTIVE);
        break;
    case TShowRequest::Normal:
        ShowWindow(form, SW_SHOWNORMAL);
        break;
    }
    // Paints now instead of waiting for the message loop to reach WM_PAINT.
    UpdateWindow(form);
}

} // namespace marvolin
