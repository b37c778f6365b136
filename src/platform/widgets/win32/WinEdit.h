// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WinControl.h"
#include "widgets/TEdit.h"

#include <string>
#include <string_view>

namespace marvolin {

// A one-line edit box (the system's EDIT) whose text is UTF-8 bytes.
//
// A line break or NUL that arrives by paste could not survive a save and a
// load, so the box never holds one: each line break (CR LF, CR or LF)
// becomes one space and NUL characters are dropped. A text longer than the
// classic edit box's limit is refused whole with a message, and the box
// keeps what it had.
class WinEdit : public TEdit, public WinControl {
public:
    std::string Text() const override { return WindowText(); }
    void SetText(const std::string &text) override;

    // Pastes from the clipboard, as Ctrl+V, Shift+Insert and the edit menu do.
    void Paste();

protected:
    void Create(HWND form, const TControlLayout &layout, HFONT font, int id) override;
    LRESULT FromForm(UINT message, WPARAM wParam, LPARAM lParam, bool &handled) override;

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
};

// The one-line form of a text (rules/OneLine.h), for the system's strings.
std::wstring OneLineText(std::wstring_view text);

} // namespace marvolin
