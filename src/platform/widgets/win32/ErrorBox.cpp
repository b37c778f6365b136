// SPDX-License-Identifier: GPL-3.0-or-later
// The error box on Win32: MessageBoxW, owned by the active window.
#include "widgets/ErrorBox.h"

#include "rules/ErrorBoxText.h"

#include "widgets/Title.h"
#include "base/Utf16.h"

#include <windows.h>

#include <vector>

namespace marvolin {

namespace {
BOOL CALLBACK CollectThreadWindow(HWND window, LPARAM windows)
{
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND> *>(windows)->push_back(window);
    return TRUE;
}
} // namespace

void ShowErrorBox(const std::string &message)
{
    // A window holding the mouse would keep the box from getting clicks.
    if (HWND capture = GetCapture()) {
        SendMessageW(capture, WM_CANCELMODE, 0, 0);
        ReleaseCapture();
    }
    HWND focus = GetFocus();
    HWND owner = GetActiveWindow();
    // The program's other windows are disabled while the box is up, as the
    // owner is by the box itself.
    std::vector<HWND> disabled;
    EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&disabled));
    for (HWND window : disabled)
        if (window != owner)
            EnableWindow(window, FALSE);
    MessageBoxW(owner, Widen(ErrorBoxText(message)).c_str(), Widen(ApplicationTitle()).c_str(), MB_OK | MB_ICONERROR);
    for (HWND window : disabled)
        if (window != owner)
            EnableWindow(window, TRUE);
    if (owner)
        SetActiveWindow(owner);
    if (focus && IsWindow(focus))
        SetFocus(focus);
}

} // namespace marvolin
