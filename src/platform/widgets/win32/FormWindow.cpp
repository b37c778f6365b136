// SPDX-License-Identifier: GPL-3.0-or-later
// A form on Win32: its window, its controls from the stored layout, and the
// messages it passes on to them.
#include "FormWindow.h"

#include "FontChoice.h"
#include "ListBoxProvider.h"

#include "rules/DesignMetrics.h"
#include "widgets/ErrorBox.h"
#include "rules/MonitorFit.h"
#include "WinButton.h"
#include "WinEdit.h"
#include "WinLabel.h"
#include "WinListBox.h"
#include "base/Utf16.h"

#include <algorithm>
#include <utility>

namespace marvolin {

namespace {

constexpr const wchar_t *kFormClass = L"MarvolinForm";
// Controls' IDs start above IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;
// The size of the windows' icon, as the layouts give it.
constexpr int kIconSize = 48;
// A cut text ends in it.
constexpr const wchar_t *kEllipsis = L"\u2026";

void RegisterFormClass(WNDPROC procedure)
{
    static const bool registered = [procedure] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        // Every window shows the 48 x 48, 32-bit picture of the program's
        // icon; the title bar and the taskbar take the small one.
        type.hIcon = static_cast<HICON>(LoadImageW(type.hInstance, L"MAINICON", IMAGE_ICON, kIconSize, kIconSize, 0));
        type.hIconSm = static_cast<HICON>(LoadImageW(type.hInstance, L"MAINICON", IMAGE_ICON,
                                                     GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        type.lpszClassName = kFormClass;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

std::unique_ptr<WinControl> MakeControl(TControlKind kind)
{
    switch (kind) {
    case TControlKind::Label:
        return std::make_unique<WinLabel>();
    case TControlKind::Edit:
        return std::make_unique<WinEdit>();
    case TControlKind::Button:
        return std::make_unique<WinButton>();
    case TControlKind::ListBox:
        // Screen readers learn of the list through UI Automation.
        return std::make_unique<WinListBox>(
            [](WinListBox &list) -> ListBoxAccessibility * { return new ListBoxProvider(&list); });
    }
    return nullptr;
}

TRect ToRect(const RECT &rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

FormWindow::FormWindow(std::function<void()> aboutToShow) : aboutToShow_(std::move(aboutToShow)) {}

FormWindow::~FormWindow()
{
    controls_.clear();
    if (handle_)
        DestroyWindow(handle_);
    for (const FontUse &use : fonts_)
        DeleteObject(use.font);
}

std::size_t FormWindow::MakeFont(int height, bool bold, bool italic, std::wstring text, bool titles)
{
    HFONT font = titles ? MakeTitleFont(height, bold, italic) : MakeUiFont(height, bold, italic, text);
    fonts_.push_back({font, height, height, bold, italic, std::move(text), titles});
    return fonts_.size() - 1;
}

void FormWindow::Build(const TFormLayout &layout)
{
    RegisterFormClass(&FormWindow::WindowProc);
    layout_ = &layout;
    outer_ = {layout.left, layout.top, layout.left + layout.width, layout.top + layout.height};
    handle_ = CreateWindowExW(0, kFormClass, Widen(layout.caption).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              layout.left, layout.top, layout.width, layout.height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    // What each font draws: its controls' captions, and "…" where a text is
    // cut. Titles have a font of their own.
    std::wstring formText = kEllipsis;
    for (std::size_t i = 0; i < layout.count; ++i)
        if (layout.controls[i].fontHeight == 0)
            formText += Widen(layout.controls[i].caption);
    const std::size_t formFont = MakeFont(layout.fontHeight, false, false, formText);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[formFont].font), FALSE);
    // The lists and edit boxes show titles, which may be in any alphabet.
    std::size_t titleFont = fonts_.size();
    for (std::size_t i = 0; i < layout.count; ++i) {
        const TControlLayout &control = layout.controls[i];
        const bool titles = control.kind == TControlKind::ListBox || control.kind == TControlKind::Edit;
        std::size_t font = formFont;
        if (titles && control.fontHeight == 0) {
            if (titleFont == fonts_.size())
                titleFont = MakeFont(layout.fontHeight, false, false, {}, true);
            font = titleFont;
        } else if (control.fontHeight != 0) {
            font =
                MakeFont(control.fontHeight, control.bold, control.italic, Widen(control.caption) + kEllipsis, titles);
        }
        controlFont_.push_back(font);
        controls_.push_back(MakeControl(control.kind));
        controls_.back()->Create(handle_, control, fonts_[font].font, kFirstControlId + static_cast<int>(i));
    }
    // Tab goes through the controls in the layout's tab order.
    std::vector<const TControlLayout *> tabbed;
    for (std::size_t i = 0; i < layout.count; ++i)
        if (layout.controls[i].tabOrder >= 0)
            tabbed.push_back(&layout.controls[i]);
    std::sort(tabbed.begin(), tabbed.end(), [](auto *a, auto *b) { return a->tabOrder < b->tabOrder; });
    HWND after = HWND_TOP;
    for (const TControlLayout *control : tabbed) {
        HWND window = Find(control->name)->Handle();
        SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = window;
    }
    if (!tabbed.empty())
        lastFocus_ = Find(tabbed.front()->name)->Handle();
}

void FormWindow::Loaded()
{
    const UINT dotsPerInch = GetDpiForWindow(handle_);
    ApplyDesignMetrics(dotsPerInch ? static_cast<int>(dotsPerInch) : kDesignPixelsPerInch);
    // Pulled onto the nearest monitor where the stored place, or scaling,
    // would leave part of it off every monitor.
    // The nearest monitor is the one that holds most of it: the one that
    // holds it whole, if any does.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&outer_, MONITOR_DEFAULTTONEAREST), &monitor);
    const TRect nearest[] = {ToRect(monitor.rcMonitor)};
    const TRect at = StoredPlace(ToRect(outer_), nearest, ToRect(monitor.rcWork));
    SetWindowPos(handle_, nullptr, at.left, at.top, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientToControls();
}

void FormWindow::ApplyDesignMetrics(int dotsPerInch)
{
    marvolin::ApplyDesignMetrics(dotsPerInch,
                                 {[this](int density) { ScaleFonts(density); }, [this] { return TextHeight(); },
                                  [this](int textHeight) { ScaleLayout(textHeight); }});
}

void FormWindow::Rescale(int dotsPerInch, const RECT &suggested)
{
    // Back to the design, then scaled as at a start at that density.
    ScaleFonts(kDesignPixelsPerInch);
    ScaleLayout(kDesignTextHeight);
    ApplyDesignMetrics(dotsPerInch);
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientToControls();
    InvalidateRect(handle_, nullptr, TRUE);
}

void FormWindow::ScaleFonts(int dotsPerInch)
{
    // The face is chosen again: the classic one may lack the new size.
    for (FontUse &use : fonts_) {
        DeleteObject(use.font);
        use.height = ScaleInt(use.designHeight, dotsPerInch, kDesignPixelsPerInch);
        use.font = use.titles ? MakeTitleFont(use.height, use.bold, use.italic)
                              : MakeUiFont(use.height, use.bold, use.italic, use.text);
    }
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.front().font), FALSE);
    for (std::size_t i = 0; i < controls_.size(); ++i)
        SendMessageW(controls_[i]->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[controlFont_[i]].font), TRUE);
}

int FormWindow::TextHeight() const
{
    HDC screen = GetDC(handle_);
    HGDIOBJ old = SelectObject(screen, fonts_.front().font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(handle_, screen);
    return static_cast<int>(metrics.tmHeight);
}

void FormWindow::ScaleLayout(int textHeight)
{
    const auto scale = [textHeight](int value) { return ScaleInt(value, textHeight, kDesignTextHeight); };
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const TControlLayout &control = layout_->controls[i];
        MoveWindow(controls_[i]->Handle(), scale(control.left), scale(control.top), scale(control.width),
                   scale(control.height), FALSE);
        controls_[i]->Scaled(textHeight);
    }
    // The window grows with its controls, so none is cut off.
    outer_.right = outer_.left + scale(layout_->width);
    outer_.bottom = outer_.top + scale(layout_->height);
}

void FormWindow::FitClientToControls()
{
    // The stored size is the outer one; a frame so tall that a control would
    // be cut off grows the window just enough to show it.
    RECT client{};
    GetClientRect(handle_, &client);
    LONG right = 0, bottom = 0;
    for (const auto &control : controls_) {
        RECT bounds{};
        GetWindowRect(control->Handle(), &bounds);
        MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT *>(&bounds), 2);
        right = std::max(right, bounds.right);
        bottom = std::max(bottom, bounds.bottom);
    }
    const LONG wider = std::max(0L, right - client.right), taller = std::max(0L, bottom - client.bottom);
    if (wider > 0 || taller > 0) {
        RECT window{};
        GetWindowRect(handle_, &window);
        SetWindowPos(handle_, nullptr, 0, 0, window.right - window.left + wider, window.bottom - window.top + taller,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void FormWindow::Show()
{
    if (Visible())
        return;
    HWND active = GetForegroundWindow();
    if (active && active != handle_) {
        HMONITOR target = MonitorFromWindow(active, MONITOR_DEFAULTTONULL);
        HMONITOR current = MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST);
        if (target && target != current) {
            MONITORINFO from{}, to{};
            from.cbSize = to.cbSize = sizeof(MONITORINFO);
            GetMonitorInfoW(current, &from);
            GetMonitorInfoW(target, &to);
            RECT window{};
            GetWindowRect(handle_, &window);
            const TRect moved = MoveToMonitor(ToRect(window), ToRect(from.rcMonitor), ToRect(to.rcMonitor));
            SetWindowPos(handle_, nullptr, moved.left, moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // A window shown on request becomes the active one, with the focus on
    // its first control (see WM_ACTIVATE).
    ShowWindow(handle_, SW_SHOW);
    SetForegroundWindow(handle_);
}

void FormWindow::SetDescription(const std::string &text)
{
    AnnotateWindow(handle_, "", text);
}

void FormWindow::Hide()
{
    ShowWindow(handle_, SW_HIDE);
}

bool FormWindow::Visible() const
{
    return IsWindowVisible(handle_) != FALSE;
}

WinControl *FormWindow::Find(std::string_view name) const
{
    for (const auto &control : controls_)
        if (control->Name() == name)
            return control.get();
    return nullptr;
}

TControl *FormWindow::FindControl(std::string_view name) const
{
    return dynamic_cast<TControl *>(Find(name));
}

WinControl *FormWindow::ControlOf(HWND window) const
{
    for (const auto &control : controls_)
        if (control->Handle() == window)
            return control.get();
    return nullptr;
}

LRESULT CALLBACK FormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form = static_cast<FormWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->handle_ = window;
    }
    auto *form = reinterpret_cast<FormWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    // No failure unwinds through the system's frames.
    LRESULT result = 0;
    bool answered = false;
    RunGuarded([&] {
        result = form->HandleMessage(message, wParam, lParam);
        answered = true;
    });
    return answered ? result : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND about = nullptr;
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        about = reinterpret_cast<HWND>(lParam);
        break;
    case WM_DRAWITEM:
        about = reinterpret_cast<DRAWITEMSTRUCT *>(lParam)->hwndItem;
        break;
    case WM_ACTIVATE:
        // The focus goes back where it was when the form was left.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus && IsChild(handle_, focus))
                lastFocus_ = focus;
        } else if (lastFocus_) {
            SetFocus(lastFocus_);
            return 0;
        }
        break;
    case WM_SHOWWINDOW:
        if (wParam)
            for (const auto &control : controls_)
                control->FormShowing();
        // Shown by a call, not restored with its owner.
        if (wParam && lParam == 0)
            aboutToShow_();
        break;
    case WM_DPICHANGED:
        // Moved to a monitor of another scale: the rectangle Windows
        // suggests, and fonts and places as at a start there.
        Rescale(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_CLOSE:
        // Closing the main form ends the program, whatever other forms are
        // shown; any other form only hides.
        if (main_)
            PostQuitMessage(0);
        else
            Hide();
        return 0;
    default:
        break;
    }
    if (WinControl *control = about ? ControlOf(about) : nullptr) {
        bool handled = false;
        const LRESULT result = control->FromForm(message, wParam, lParam, handled);
        if (handled)
            return result;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

} // namespace marvolin
