// SPDX-License-Identifier: GPL-3.0-or-later
// The application on Win32: common controls, the message loop with the
// dialog keys, and the forms' lifetime.
#include "Application.h"

#include "WinButton.h"
#include "WinControl.h"
#include "FormWindow.h"
#include "widgets/Title.h"
#include "base/Utf16.h"

#include <commctrl.h>
#include <objbase.h>
#include <shobjidl.h>

namespace marvolin {

Application::Application(int &, char **)
{
    // Screen readers' interfaces (UI Automation, annotations) are COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES; // the latter: tooltips
    InitCommonControlsEx(&controls);
    ApplicationTitle();
}

Application::~Application()
{
    // Last created, first destroyed: the main form, created first, outlives
    // the forms its handlers reach.
    while (!forms_.empty())
        forms_.pop_back();
    ReleaseAnnotations();
    CoUninitialize();
}

void Application::Adopt(std::unique_ptr<TForm> form)
{
    if (!mainForm_) {
        mainForm_ = form.get();
        mainForm_->Window().SetMainForm(true);
    }
    forms_.push_back(std::move(form));
}

void Application::SetDesktopId(const std::string &id)
{
    SetCurrentProcessExplicitAppUserModelID(Widen(id).c_str());
}

int Application::Run(TShowRequest request)
{
    if (mainForm_)
        ShowMainForm(mainForm_->Window().Handle(), request);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    return static_cast<int>(message.wParam);
}

void Application::Dispatch(MSG &message)
{
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    for (const auto &form : forms_) {
        const FormWindow &window = form->Window();
        if (window.Handle() != root)
            continue;
        // Enter clicks the focused button; no button is a default button,
        // so Enter elsewhere clicks none.
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN)
            if (auto *button = dynamic_cast<WinButton *>(window.ControlOf(message.hwnd))) {
                if (!(HIWORD(message.lParam) & KF_REPEAT))
                    button->Click();
                return;
            }
        if (IsDialogMessageW(root, &message))
            return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void Halt(int exitCode)
{
    PostQuitMessage(exitCode);
}

} // namespace marvolin
