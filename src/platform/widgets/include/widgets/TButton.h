// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/ErrorBox.h"
#include "widgets/TObject.h"

#include <functional>

namespace marvolin {

// A push button. Enter clicks it when it has the focus, as Space does; it is
// never a default button.
class TButton : public TControl {
public:
    // What a click does.
    virtual void OnClick(std::function<void()> handler) = 0;
};

// Binds a button's click to a member handler of its form, run guarded: a
// failure it raises is shown in the error box and goes no further.
template <class Form> void BindClick(TButton *button, Form *form, void (Form::*handler)(TObject *))
{
    button->OnClick([button, form, handler] { RunGuarded([&] { (form->*handler)(button); }); });
}

} // namespace marvolin
