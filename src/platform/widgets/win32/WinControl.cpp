// SPDX-License-Identifier: GPL-3.0-or-later
// The controls' common part: making a child window from its layout.
#include "WinControl.h"

#include "base/Utf16.h"

#include <oleacc.h>

namespace marvolin {

namespace {
// One for the thread's controls: under Wine each CoCreateInstance looks the
// class up in the registry, about half a millisecond a control at a start.
IAccPropServices *accessibilityServices = nullptr;
} // namespace

void AnnotateWindow(HWND window, const std::string &name, const std::string &description)
{
    if (!accessibilityServices &&
        FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void **>(&accessibilityServices))))
        return;
    if (!name.empty())
        accessibilityServices->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                              Widen(name).c_str());
    if (!description.empty())
        accessibilityServices->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                              PROPID_ACC_DESCRIPTION, Widen(description).c_str());
}

void ReleaseAnnotations()
{
    if (accessibilityServices)
        accessibilityServices->Release();
    accessibilityServices = nullptr;
}

WinControl::~WinControl() = default;

LRESULT WinControl::FromForm(UINT, WPARAM, LPARAM, bool &handled)
{
    // Marks the message as unanswered, so the 0 returned is not a result.
    handled = false;
    return 0;
}

void WinControl::Scaled(int) {}

void WinControl::FormShowing() {}

void WinControl::CreateWindowOf(const wchar_t *className, DWORD style, DWORD extendedStyle, HWND form,
                                const TControlLayout &layout, HFONT font, int id)
{
    name_ = layout.name;
    // An empty accessible name in the layout falls back to the caption.
    accessibleName_ = *layout.accessibleName ? layout.accessibleName : layout.caption;
    accessibleDescription_ = layout.accessibleDescription;
    // For a child window the menu argument carries the control's id, which WM_COMMAND brings back
    // in the low word of wParam.
    handle_ = CreateWindowExW(extendedStyle, className, Widen(layout.caption).c_str(), WS_CHILD | WS_VISIBLE | style,
                              layout.left, layout.top, layout.width, layout.height, form,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Compares contents, not pointers: a name equal to the caption needs no annotation unless
    // there is a description as well.
    if (accessibleName_ != layout.caption || !accessibleDescription_.empty())
        AnnotateWindow(handle_, accessibleName_, accessibleDescription_);
}

std::string WinControl::WindowText() const
{
    // The extra character is room for the terminating NUL: "abc" needs 4, and the resize to the
    // count actually copied brings it back to 3.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

} // namespace marvolin
