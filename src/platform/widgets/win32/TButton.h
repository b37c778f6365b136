#pragma once

#include "ErrorBox.h"
#include "TControl.h"

#include <functional>

namespace marvolin {

// A push button (the system's BUTTON). Enter clicks it when it has the
// focus, as Space does; it is never a default button.
class TButton : public TControl {
public:
    // What a click does; run guarded (see BindClick).
    void OnClick(std::function<void()> handler) { onClick_ = std::move(handler); }
    // Clicks it as the user would (BM_CLICK).
    void Click();

protected:
    void Create(HWND form, const TControlLayout &layout, HFONT font, int id) override;
    LRESULT FromForm(UINT message, WPARAM wParam, LPARAM lParam, bool &handled) override;

private:
    std::function<void()> onClick_;
};

// Binds a button's click to a member handler of its form, run guarded: a
// failure it raises is shown in the error box and goes no further.
template <class Form> void BindClick(TButton *button, Form *form, void (Form::*handler)(TObject *))
{
    button->OnClick([button, form, handler] { RunGuarded([&] { (form->*handler)(button); }); });
}

} // namespace marvolin
