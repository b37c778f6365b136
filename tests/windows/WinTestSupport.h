// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the Windows form tests share: running the message loop, clicking and
// typing as a user does, and reading error boxes as they come up.
#include "FileBytes.h"
#include "ListEntries.h"

#include <windows.h>

#include <string>
#include <vector>

namespace marvolin {
class TButton;
class TEdit;
class TListBox;
} // namespace marvolin
using marvolin::TButton;
using marvolin::TEdit;
using marvolin::TListBox;

// Handles the messages waiting, as the message loop would.
void Pump();
void Click(TButton *button);
// Clicks a row of a list with the mouse.
void ClickRow(TListBox *list, int row);
// Types text into a control, a character at a time.
void Type(HWND control, const std::wstring &text);
void TypeAndAdd(TEdit *edit, const std::wstring &text, TButton *add);
// The control's place and size in its form's client area.
RECT PlaceInForm(HWND control);

// What an error box showed.
struct ShownBox {
    std::string caption;
    std::string text;
};

// Watches for error boxes while it lives: reads each one and closes it with
// its OK button, as a user would.
class ErrorBoxWatcher {
public:
    ErrorBoxWatcher();
    ~ErrorBoxWatcher();
    std::vector<ShownBox> boxes;

private:
    static void CALLBACK Check(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR timer_;
};

// The bytes of the file at a Windows path, and writing one (FileBytes.h).
using marvolin::testing::ReadBytes;
using marvolin::testing::WriteBytes;
