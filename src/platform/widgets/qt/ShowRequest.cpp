#include "ShowRequest.h"

#include <QWidget>

#ifdef _WIN32
#include <windows.h>
#endif

TShowRequest StartupShowRequest()
{
#ifdef _WIN32
    STARTUPINFOW info{};
    info.cb = sizeof info;
    GetStartupInfoW(&info);
    if (info.dwFlags & STARTF_USESHOWWINDOW) {
        if (info.wShowWindow == SW_SHOWMAXIMIZED)
            return TShowRequest::Maximized;
        if (info.wShowWindow == SW_SHOWMINNOACTIVE)
            return TShowRequest::MinimizedNoActivate;
    }
#endif
    return TShowRequest::Normal;
}

void ShowMainForm(QWidget &form, TShowRequest request)
{
    switch (request) {
    case TShowRequest::Maximized:
        form.showMaximized();
        break;
    case TShowRequest::MinimizedNoActivate:
        form.setAttribute(Qt::WA_ShowWithoutActivating);
        form.showMinimized();
        break;
    case TShowRequest::Normal:
        form.show();
        break;
    }
}
