// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WinControl.h"
#include "widgets/TButton.h"

#include <functional>

namespace marvolin {

// A push button (the system's BUTTON). Enter clicks it when it has the
// focus, as Space does; it is never a default button.
class WinButton : public TButton, public WinControl {
public:
    void OnClick(std::function<void()> handler) override { onClick_ = std::move(handler); }
    // Clicks it as the user would (BM_CLICK).
    void Click();

protected:
    void Create(HWND form, const TControlLayout &layout, HFONT font, int id) override;
    LRESULT FromForm(UINT message, WPARAM wParam, LPARAM lParam, bool &handled) override;

private:
    std::function<void()> onClick_;
};

} // namespace marvolin
