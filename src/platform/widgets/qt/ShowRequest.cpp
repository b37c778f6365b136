// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ShowRequest.h"
#include "Application.h"

#include <QWidget>

namespace marvolin {

TShowRequest StartupShowRequest()
{
    return TShowRequest::Normal;
}

void ShowMainForm(QWidget &form, TShowRequest request)
{
    switch (request) {
    case TShowRequest::Maximized:
        form.showMaximized();
        break;
    case TShowRequest::MinimizedNoActivate:
        // Set before the window is shown, because Qt looks at it while showing. It stays set on
        // the form, so a later show does not activate the window either.
        form.setAttribute(Qt::WA_ShowWithoutActivating);
        form.showMinimized();
        break;
    case TShowRequest::Normal:
        form.show();
        break;
    }
}

} // namespace marvolin
