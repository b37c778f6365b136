// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/Layout.h"
#include "widgets/TObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace marvolin {

class FormWindow; // each back end's window

// A top-level window whose layout is stored data (the form's .ui file,
// turned into a table when the program is built) read when it is created.
class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm &) = delete;
    TForm &operator=(const TForm &) = delete;

    // Makes the form visible and active; does nothing, not even raise it,
    // when it is visible. A form shown while the active window is on another
    // monitor moves to that monitor first.
    void Show();
    void Hide();
    bool Visible() const;
    // What screen readers say of the window when it opens.
    void SetDescription(const std::string &text);

    // Creates the window's controls, hidden, from the stored layout.
    void Build(const TFormLayout &layout);
    template <class Control> Control *Find(std::string_view name) const
    {
        return dynamic_cast<Control *>(FindControl(name));
    }

    // The back end's window, for the back end and its tests.
    FormWindow &Window() const { return *window_; }

protected:
    // Applies the stored layout's extras once it is built: the design-metrics
    // rule on a screen of another density, the stored place (pulled onto a
    // monitor where it would be off every one).
    void Loaded();
    // Called each time the form is about to be shown: work that only a
    // shown form needs waits for it, rather than for the program's start.
    virtual void DoShow() {}

private:
    TControl *FindControl(std::string_view name) const;

    std::unique_ptr<FormWindow> window_;
};

} // namespace marvolin
