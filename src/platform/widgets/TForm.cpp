// SPDX-License-Identifier: GPL-3.0-or-later
// A form: its window is the back end's.
#include "widgets/TForm.h"

#include "FormWindow.h"

namespace marvolin {

// The window tells the form only that it is about to be shown.
TForm::TForm() : window_(std::make_unique<FormWindow>([this] { DoShow(); })) {}

// Defaulted here because the header only forward-declares FormWindow, which unique_ptr needs
// complete to delete.
TForm::~TForm() = default;

void TForm::Show()
{
    window_->Show();
}

void TForm::Hide()
{
    window_->Hide();
}

bool TForm::Visible() const
{
    return window_->Visible();
}

void TForm::SetDescription(const std::string &text)
{
    window_->SetDescription(text);
}

void TForm::Build(const TFormLayout &layout)
{
    window_->Build(layout);
}

void TForm::Loaded()
{
    window_->Loaded();
}

TControl *TForm::FindControl(std::string_view name) const
{
    return window_->FindControl(name);
}

} // namespace marvolin
