// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WinControl.h"
#include "widgets/TLabel.h"

#include <string>

namespace marvolin {

// A static text (the system's STATIC) that sizes itself to its text, never
// takes the focus and is drawn in its own colour where the layout gives one.
class WinLabel : public TLabel, public WinControl {
public:
    void SizeToText();
    std::string Text() const override { return WindowText(); }
    void SetText(const std::string &text) override;
    // Shows `elidable` then `rest`, shortening `elidable` in its middle with
    // "…" where the whole would pass the window's right edge.
    void SetTextFitting(const std::string &elidable, const std::string &rest) override;
    // Whether this text would fit before the window's right edge.
    bool Fits(const std::string &text) const override;
    void SetToolTip(const std::string &text) override;
    // The tooltip's text, as its tooltip control holds it (empty: none).
    std::string ToolTipText();
    bool HasToolTip() const { return tip_ != nullptr; }
    // What screen readers are given as its description.
    const std::string &Description() const { return description_; }
    // The colour its text is drawn in.
    COLORREF TextColour() const;

protected:
    void Create(HWND form, const TControlLayout &layout, HFONT font, int id) override;
    LRESULT FromForm(UINT message, WPARAM wParam, LPARAM lParam, bool &handled) override;
    void Scaled(int textHeight) override;
    void FormShowing() override;

private:
    void MakeToolTip();
    SIZE Measure(const std::wstring &text) const;
    int Room() const;

    int colour_ = -1;
    HWND tip_ = nullptr;
    std::wstring tipText_;
    std::string description_;
};

} // namespace marvolin
