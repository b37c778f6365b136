// SPDX-License-Identifier: GPL-3.0-or-later
// An edit box on Win32: EDIT, with pastes checked before it takes them.
#include "WinEdit.h"

#include "rules/OneLine.h"

#include "widgets/ErrorBox.h"
#include "base/Utf16.h"

#include <commctrl.h>

namespace marvolin {

namespace {
// Shown once the box is done with the message that brought the text.
constexpr UINT kReportTooLong = WM_APP + 1;

std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    if (!OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            // The copy is made while the memory is locked, as the pointer is good only until
            // GlobalUnlock; it ends at the first NUL.
            text = chars;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}
} // namespace

std::wstring OneLineText(std::wstring_view text)
{
    // On Windows wchar_t and char16_t are both 16 bits wide, so the text is viewed as UTF-16 in
    // place, and the argument's type picks the rules' overload.
    const std::u16string oneLine =
        marvolin::OneLineText(std::u16string_view(reinterpret_cast<const char16_t *>(text.data()), text.size()));
    return {oneLine.begin(), oneLine.end()};
}

void WinEdit::Create(HWND form, const TControlLayout &layout, HFONT font, int id)
{
    CreateWindowOf(L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, form, layout, font, id);
    SendMessageW(handle_, EM_SETLIMITTEXT, kMaxLength, 0);
    // WM_PASTE goes to the box itself and not to its form, so FromForm would not see it.
    SetWindowSubclass(handle_, &WinEdit::Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

void WinEdit::SetText(const std::string &text)
{
    SetWindowTextW(handle_, Widen(text).c_str());
}

void WinEdit::Paste()
{
    // Sent to the box's own window, so it passes through Subclass and its checks.
    SendMessageW(handle_, WM_PASTE, 0, 0);
}

LRESULT CALLBACK WinEdit::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PASTE) {
        // EM_REPLACESEL changes even a read-only box, so the style is checked here first.
        if (GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY)
            return 0;
        const std::wstring text = OneLineText(ClipboardText(window));
        DWORD start = 0, end = 0;
        SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The paste replaces the selection, which therefore does not count: with 10 characters and
        // 3 to 7 selected, 6 are kept.
        const auto kept = static_cast<std::size_t>(GetWindowTextLengthW(window)) - (end - start);
        if (kept + text.size() > static_cast<std::size_t>(kMaxLength))
            PostMessageW(window, kReportTooLong, 0, 0);
        else
            SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        // DefSubclassProc is not called, or EDIT would paste the clipboard's raw text as well.
        return 0;
    }
    if (message == kReportTooLong) {
        ShowErrorBox(TooLongMessage());
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT WinEdit::FromForm(UINT message, WPARAM wParam, LPARAM, bool &handled)
{
    // Typing past the limit: the box keeps what it had, and says why.
    handled = message == WM_COMMAND && HIWORD(wParam) == EN_MAXTEXT;
    // Posted to the box, so Subclass shows the same message as for a refused paste.
    if (handled)
        PostMessageW(handle_, kReportTooLong, 0, 0);
    return 0;
}

} // namespace marvolin
