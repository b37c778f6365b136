// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WinControl.h"
#include "widgets/Layout.h"
#include "widgets/TObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marvolin {

// A form's window on Win32, built from the stored layout. Its controls are
// the system's own: STATIC, EDIT, BUTTON and LISTBOX windows.
class FormWindow {
public:
    // `aboutToShow` is called each time the window is about to be shown.
    explicit FormWindow(std::function<void()> aboutToShow);
    ~FormWindow();
    FormWindow(const FormWindow &) = delete;
    FormWindow &operator=(const FormWindow &) = delete;

    void Show();
    void Hide();
    void SetDescription(const std::string &text);
    bool Visible() const;
    HWND Handle() const { return handle_; }

    void Build(const TFormLayout &layout);
    void Loaded();
    TControl *FindControl(std::string_view name) const;
    const std::vector<std::unique_ptr<WinControl>> &Controls() const { return controls_; }
    WinControl *ControlOf(HWND window) const;

    // Closing the main form ends the program; closing another only hides it.
    void SetMainForm(bool main) { main_ = main; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    WinControl *Find(std::string_view name) const;
    // A font for the form or a control, and the text it must draw (none
    // for one that draws titles); its index in fonts_.
    std::size_t MakeFont(int height, bool bold, bool italic, std::wstring text, bool titles = false);
    void ApplyDesignMetrics(int dotsPerInch);
    // Laid out anew for another density, in the window rectangle given.
    void Rescale(int dotsPerInch, const RECT &suggested);
    // The design metrics' steps here.
    void ScaleFonts(int dotsPerInch);
    int TextHeight() const;
    void ScaleLayout(int textHeight);
    void FitClientToControls();

    std::function<void()> aboutToShow_;
    HWND handle_ = nullptr;
    const TFormLayout *layout_ = nullptr;
    std::vector<std::unique_ptr<WinControl>> controls_;
    struct FontUse {
        HFONT font;
        int height;       // the character height asked for, negative, scaled
        int designHeight; // that height at the design's density
        bool bold, italic;
        std::wstring text; // every character it must draw
        bool titles;       // it draws titles, in any alphabet
    };
    std::vector<FontUse> fonts_;           // the form's first
    std::vector<std::size_t> controlFont_; // each control's, in fonts_

    HWND lastFocus_ = nullptr;
    RECT outer_{}; // the stored place and outer size, scaled
    bool main_ = false;
};

} // namespace marvolin
