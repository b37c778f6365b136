// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FormWindow.h"
#include "widgets/TForm.h"
#include "QtButton.h"
#include "QtEdit.h"
#include "QtLabel.h"
#include "QtListBox.h"

#include <memory>

namespace marvolin {

// The Qt widget behind each control and form, for the tests and benchmarks
// that look inside them: every control on Qt is one of these.
inline QtListBox *Native(const TListBox *control)
{
    return static_cast<QtListBox *>(const_cast<TListBox *>(control));
}
inline QtEdit *Native(const TEdit *control)
{
    return static_cast<QtEdit *>(const_cast<TEdit *>(control));
}
inline QtButton *Native(const TButton *control)
{
    return static_cast<QtButton *>(const_cast<TButton *>(control));
}
inline QtLabel *Native(const TLabel *control)
{
    return static_cast<QtLabel *>(const_cast<TLabel *>(control));
}
inline FormWindow *Native(const TForm *form)
{
    return &form->Window();
}
template <class Form> FormWindow *Native(const std::unique_ptr<Form> &form)
{
    return &form->Window();
}

} // namespace marvolin
