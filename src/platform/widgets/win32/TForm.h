#pragma once

#include "TControl.h"

#include <memory>
#include <string_view>
#include <vector>

namespace marvolin {

// A top-level window whose layout is stored data (the form's .ui file,
// turned into a table at build time) read when it is created. Its controls
// are the system's own: STATIC, EDIT, BUTTON and LISTBOX windows.
class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm &) = delete;
    TForm &operator=(const TForm &) = delete;

    // Makes the form visible; does nothing, not even raise it, when it is.
    // A form shown while the active window is on another monitor moves to
    // that monitor first.
    void Show();
    void Hide();
    // What screen readers say of the window when it opens.
    void SetDescription(const std::string &text);
    bool Visible() const;
    HWND Handle() const { return handle_; }

    // Creates the window, hidden, and its controls, from the stored layout.
    void Build(const TFormLayout &layout);
    template <class Control> Control *Find(std::string_view name) const
    {
        return static_cast<Control *>(FindControl(name));
    }
    const std::vector<std::unique_ptr<TControl>> &Controls() const { return controls_; }
    TControl *ControlOf(HWND window) const;

    // Closing the main form ends the program; closing another only hides it.
    void SetMainForm(bool main) { main_ = main; }

protected:
    // Applies the stored layout's extras once the layout is built: the
    // design-metrics rule on a screen of another density, the stored place
    // (pulled onto a monitor where scaling would push it off).
    void Loaded();
    // Called each time the form is about to be shown: work that only a
    // shown form needs waits for it, rather than for the program's start.
    virtual void DoShow() {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    TControl *FindControl(std::string_view name) const;
    HFONT MakeFont(int height, bool bold, bool italic);
    void ApplyDesignMetrics(int dotsPerInch);
    void FitClientToControls();

    HWND handle_ = nullptr;
    const TFormLayout *layout_ = nullptr;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<HFONT> fonts_;
    HWND lastFocus_ = nullptr;
    RECT outer_{}; // the stored place and outer size, scaled
    bool main_ = false;
};

} // namespace marvolin
