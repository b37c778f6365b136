// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormWindow.h"
#include "widgets/TForm.h"
#include "WinButton.h"
#include "WinEdit.h"
#include "WinLabel.h"
#include "WinListBox.h"

namespace marvolin {

// The system's window behind each control and form, for the tests that look
// inside them: every control on Win32 is one of these.
inline WinListBox *Native(const TListBox *control)
{
    return static_cast<WinListBox *>(const_cast<TListBox *>(control));
}
inline WinEdit *Native(const TEdit *control)
{
    return static_cast<WinEdit *>(const_cast<TEdit *>(control));
}
inline WinButton *Native(const TButton *control)
{
    return static_cast<WinButton *>(const_cast<TButton *>(control));
}
inline WinLabel *Native(const TLabel *control)
{
    return static_cast<WinLabel *>(const_cast<TLabel *>(control));
}
inline FormWindow *Native(const TForm *form)
{
    return &form->Window();
}

} // namespace marvolin
