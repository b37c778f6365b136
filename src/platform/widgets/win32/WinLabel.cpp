// SPDX-License-Identifier: GPL-3.0-or-later
// A label on Win32: STATIC, sized to its text in its font.
#include "WinLabel.h"

#include "Canvas.h"
#include "base/Utf16.h"

#include <algorithm>

#include <commctrl.h>

namespace marvolin {

namespace {

constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX;

// How far right the text's ink reaches, drawn at 0 in the DC's font: a
// glyph may reach past its advance, and a font drawn in place of the one
// asked for (as Wine's stand-ins are) may draw wider than it measures.
LONG InkRight(HDC dc, const std::wstring &text, const RECT &measured)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const LONG width = measured.right + 2 * metrics.tmHeight, height = std::max(measured.bottom, metrics.tmHeight);
    const Canvas canvas(width, height);
    if (!canvas.Valid())
        return measured.right;
    const HGDIOBJ oldFont = SelectObject(canvas.Dc(), GetCurrentObject(dc, OBJ_FONT));
    RECT all{0, 0, width, height};
    SetTextColor(canvas.Dc(), RGB(0, 0, 0));
    SetBkMode(canvas.Dc(), TRANSPARENT);
    DrawTextW(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &all, kFormat | DT_NOCLIP);
    const LONG right = canvas.InkRight();
    SelectObject(canvas.Dc(), oldFont);
    return right;
}

} // namespace

void WinLabel::Create(HWND form, const TControlLayout &layout, HFONT font, int id)
{
    // SS_NOTIFY: the mouse over it is the label's, for its tooltip.
    CreateWindowOf(L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY, 0, form, layout, font, id);
    colour_ = layout.colour;
    SizeToText();
}

void WinLabel::SizeToText()
{
    const SIZE size = Measure(Widen(WindowText()));
    SetWindowPos(handle_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE WinLabel::Measure(const std::wstring &text) const
{
    // Measured the way the static control draws it, and wide enough for
    // all of its ink.
    HDC dc = GetDC(handle_);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
    RECT bounds{};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | kFormat);
    const LONG width = std::max(bounds.right, InkRight(dc, text, bounds));
    SelectObject(dc, old);
    ReleaseDC(handle_, dc);
    return {width, bounds.bottom};
}

int WinLabel::Room() const
{
    // What a fitted text leaves free before the window's right edge.
    constexpr int kRightMargin = 8;
    RECT client{}, place{};
    GetClientRect(GetParent(handle_), &client);
    GetWindowRect(handle_, &place);
    // Brings the label's screen position into the form's client coordinates: in a client area 400
    // wide, a label at 20 has 400 - 20 - 8 = 372 left.
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT *>(&place), 2);
    return client.right - place.left - kRightMargin;
}

bool WinLabel::Fits(const std::string &text) const
{
    return Measure(Widen(text)).cx <= Room();
}

void WinLabel::SetText(const std::string &text)
{
    SetWindowTextW(handle_, Widen(text).c_str());
    SizeToText();
}

void WinLabel::SetTextFitting(const std::string &elidable, const std::string &rest)
{
    const int room = Room();
    const std::wstring tail = Widen(rest), whole = Widen(elidable);
    std::wstring head = whole;
    // Characters go from the middle until the text fits.
    for (std::size_t cut = 1; Measure(head + tail).cx > room && cut < whole.size(); ++cut) {
        // Each round cuts afresh from the whole text, and the front gets the odd character:
        // "abcdefgh" with cut 3 keeps 5, 3 in front and 2 behind, giving "abc…gh". At least one
        // character stays, and the rest is never shortened, so a long rest can still pass the
        // edge.
        const std::size_t keep = whole.size() - cut, front = (keep + 1) / 2;
        head = whole.substr(0, front) + L"\u2026" + whole.substr(whole.size() - (keep - front));
    }
    SetWindowTextW(handle_, (head + tail).c_str());
    SizeToText();
}

void WinLabel::SetToolTip(const std::string &text)
{
    tipText_ = Widen(text);
    description_ = text;
    AnnotateWindow(handle_, "", text);
    // Under Wine a tooltip is a window of the X server's: made when its
    // form is shown, not while the program starts.
    if (tip_ || IsWindowVisible(GetParent(handle_)))
        MakeToolTip();
}

void WinLabel::FormShowing()
{
    if (!tipText_.empty() && !tip_)
        MakeToolTip();
}

void WinLabel::MakeToolTip()
{
    const HWND form = GetParent(handle_);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = form;
    tool.uId = reinterpret_cast<UINT_PTR>(handle_);
    tool.lpszText = tipText_.data();
    if (!tip_) {
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                               0, 0, form, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 600); // a long folder wraps
    } else {
        SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

std::string WinLabel::ToolTipText()
{
    if (!tip_ && !tipText_.empty())
        MakeToolTip();
    if (!tip_)
        return {};
    std::wstring text(1024, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = GetParent(handle_);
    tool.uId = reinterpret_cast<UINT_PTR>(handle_);
    tool.lpszText = text.data();
    SendMessageW(tip_, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return Narrow(text.c_str());
}

COLORREF WinLabel::TextColour() const
{
    // A negative colour means the layout gives none; the system colour is read anew on each call.
    return colour_ >= 0 ? static_cast<COLORREF>(colour_) : GetSysColor(COLOR_WINDOWTEXT);
}

LRESULT WinLabel::FromForm(UINT message, WPARAM wParam, LPARAM, bool &handled)
{
    handled = message == WM_CTLCOLORSTATIC;
    if (!handled)
        return 0;
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, TextColour());
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // A system brush belongs to the system, so nobody has to delete it.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void WinLabel::Scaled(int)
{
    SizeToText();
}

} // namespace marvolin
