// SPDX-License-Identifier: GPL-3.0-or-later
#include "WinTestSupport.h"

#include "Native.h"
#include "base/Utf16.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace marvolin;

namespace {
// The timer callback is handed no object, so it finds the live watcher here; only one watcher may
// exist at a time.
ErrorBoxWatcher *watching = nullptr;

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    wchar_t type[16] = {};
    GetClassNameW(window, type, 16);
    // #32770 is the window class of system dialogs, message boxes among them.
    if (std::wstring(type) == L"#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND *>(found) = window;
        return FALSE;
    }
    return TRUE;
}

std::string TextOf(HWND window)
{
    wchar_t text[4096] = {};
    GetWindowTextW(window, text, 4096);
    return Narrow(text);
}
} // namespace

void Pump()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Click(TButton *button)
{
    Native(button)->Click();
    Pump();
}

void ClickRow(TListBox *list, int row)
{
    // Scrolls the row into view first, since a click at the rectangle of a row scrolled out of
    // sight would miss it.
    SendMessageW(Native(list)->Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT bounds{};
    SendMessageW(Native(list)->Handle(), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
    const LPARAM at = MAKELPARAM((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    SendMessageW(Native(list)->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(Native(list)->Handle(), WM_LBUTTONUP, 0, at);
    Pump();
}

void Type(HWND control, const std::wstring &text)
{
    for (wchar_t c : text)
        SendMessageW(control, WM_CHAR, c, 1);
    Pump();
}

void TypeAndAdd(TEdit *edit, const std::wstring &text, TButton *add)
{
    Type(Native(edit)->Handle(), text);
    Click(add);
}

RECT PlaceInForm(HWND control)
{
    RECT bounds{};
    GetWindowRect(control, &bounds);
    // Treats the RECT as two points, its corners, and maps them from screen coordinates (the null
    // window) to the parent's client area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&bounds), 2);
    return bounds;
}

// A timer with no window posts to this thread's queue, so Check runs whenever messages are
// dispatched, even by a message box's own modal loop while the code that opened it is blocked.
ErrorBoxWatcher::ErrorBoxWatcher() : timer_(SetTimer(nullptr, 0, 20, &ErrorBoxWatcher::Check))
{
    watching = this;
}

ErrorBoxWatcher::~ErrorBoxWatcher()
{
    KillTimer(nullptr, timer_);
    watching = nullptr;
}

void CALLBACK ErrorBoxWatcher::Check(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box || !watching)
        return;
    // A message box's text is its static control with the ID 0xFFFF.
    watching->boxes.push_back({TextOf(box), TextOf(GetDlgItem(box, 0xFFFF))});
    // Comes after both texts are read, because OK closes the box and its windows go with it.
    SendMessageW(box, WM_COMMAND, IDOK, 0);
}
