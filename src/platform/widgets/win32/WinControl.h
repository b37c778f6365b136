// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/Layout.h"

#include <string>

#include <windows.h>

namespace marvolin {

class FormWindow;

// Gives a window the name and description screen readers read (Dynamic
// Annotation), where its own text does not say it; empty ones are left.
void AnnotateWindow(HWND window, const std::string &name, const std::string &description);
// Lets go of what AnnotateWindow keeps, before COM ends on the thread.
void ReleaseAnnotations();

// A control of a form: a child window of one of the system's classes.
class WinControl {
public:
    virtual ~WinControl();
    HWND Handle() const { return handle_; }
    const std::string &Name() const { return name_; }
    // The window's text: a caption, or what an edit box holds.
    std::string WindowText() const;
    // What screen readers call it, and what more they say of it.
    const std::string &AccessibleName() const { return accessibleName_; }
    const std::string &AccessibleDescription() const { return accessibleDescription_; }

protected:
    friend class FormWindow;
    // Makes the control's window in the form with its layout's place,
    // size, caption and the font given.
    virtual void Create(HWND form, const TControlLayout &layout, HFONT font, int id) = 0;
    // A message the form got about this control (WM_COMMAND, WM_DRAWITEM,
    // WM_CTLCOLORSTATIC, WM_CHARTOITEM); `handled` says whether it answered.
    virtual LRESULT FromForm(UINT message, WPARAM wParam, LPARAM lParam, bool &handled);
    // The form scaled its layout by text height over 13.
    virtual void Scaled(int textHeight);
    // Its form is about to be shown.
    virtual void FormShowing();

    // Creates the window of a system class as the form's child.
    void CreateWindowOf(const wchar_t *className, DWORD style, DWORD extendedStyle, HWND form,
                        const TControlLayout &layout, HFONT font, int id);

    HWND handle_ = nullptr;
    std::string name_;
    std::string accessibleName_;
    std::string accessibleDescription_;
};

} // namespace marvolin
