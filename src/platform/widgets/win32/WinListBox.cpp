// SPDX-License-Identifier: GPL-3.0-or-later
// A list box on Win32: a no-data LISTBOX drawing its rows from the store.
#include "WinListBox.h"

#include "base/Exception.h"
#include "ScriptText.h"
#include "store/PrefixMatch.h"
#include "rules/ShownText.h"
#include "UiaPatterns.h"
#include "base/Utf16.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace marvolin {

namespace {
constexpr int kTextIndent = 2;
// A tooltip shows at most this many characters of an entry, wrapped at
// this width.
constexpr int kToolTipWidth = 600;
// Keys typed within this long of each other add to the searched text.
constexpr DWORD kSearchKeyInterval = 1000;

// A typed character's forms at an entry's start, by the system's case
// mapping.
TypedCharacter FormsOf(std::u16string_view text, int codePage)
{
    std::u16string lower(text), upper(text);
    CharLowerBuffW(reinterpret_cast<wchar_t *>(lower.data()), static_cast<DWORD>(lower.size()));
    CharUpperBuffW(reinterpret_cast<wchar_t *>(upper.data()), static_cast<DWORD>(upper.size()));
    return TypedForms(lower, upper, codePage);
}

// Posted to a list to search on, with the search's generation.
constexpr UINT kSearchOnMessage = WM_APP + 1;
} // namespace

WinListBox::WinListBox(MakeAccessibility makeAccessibility) : makeAccessibility_(makeAccessibility) {}

WinListBox::~WinListBox()
{
    if (accessibility_)
        accessibility_->ListGone();
}

void WinListBox::Create(HWND form, const TControlLayout &layout, HFONT font, int id)
{
    CreateWindowOf(L"LISTBOX",
                   LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT |
                       WS_VSCROLL | WS_TABSTOP,
                   WS_EX_CLIENTEDGE, form, layout, font, id);
    SendMessageW(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
    SetWindowSubclass(handle_, &WinListBox::Subclass, 0, reinterpret_cast<DWORD_PTR>(this));
}

HWND WinListBox::ToolTip()
{
    if (tip_)
        return tip_;
    // A title too long for its row shows whole in a tooltip over the row:
    // one tool, moved to the row under the mouse, its text asked for. Made
    // when first needed: under Wine each tooltip is a window of the X
    // server's, several milliseconds of a start otherwise.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(handle_), nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = handle_;
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, kToolTipWidth);
    return tip_;
}

void WinListBox::MouseOverRow(WPARAM keys, LPARAM position)
{
    if (!tip_) {
        // The tooltip sees the mouse from its next move: this one it is told.
        MSG move{handle_, WM_MOUSEMOVE, keys, position, 0, {}};
        SendMessageW(ToolTip(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    }
    const LRESULT found = SendMessageW(handle_, LB_ITEMFROMPOINT, 0, position);
    const int row = HIWORD(found) == 0 && LOWORD(found) < Count() ? static_cast<int>(LOWORD(found)) : -1;
    if (row == tipRow_)
        return;
    tipRow_ = row;
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = handle_;
    if (row < 0 ||
        SendMessageW(handle_, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&tool.rect)) == LB_ERR)
        SetRectEmpty(&tool.rect);
    SendMessageW(tip_, TTM_POP, 0, 0);
    SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

int WinListBox::ItemIndex() const
{
    const LRESULT index = SendMessageW(handle_, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : static_cast<int>(index);
}

void WinListBox::SetItemIndex(int index)
{
    // A selection made otherwise ends a type-ahead search still going on.
    StopSearch();
    SendMessageW(handle_, LB_SETCURSEL, index >= 0 && index < Count() ? index : -1, 0);
}

int WinListBox::TopIndex() const
{
    return static_cast<int>(SendMessageW(handle_, LB_GETTOPINDEX, 0, 0));
}

bool WinListBox::Appended()
{
    if (SendMessageW(handle_, LB_ADDSTRING, 0, 0) < 0)
        return false;
    Changed();
    return true;
}

void WinListBox::Removed(int index)
{
    // The list box moves the selection with its entry, and drops it with it.
    SendMessageW(handle_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    Changed();
}

void WinListBox::Replaced()
{
    // The scroll bar is set once for the new count, not once for the empty
    // list and again for the full one: under Wine each setting draws it.
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    SendMessageW(handle_, LB_SETCOUNT, store_->Count(), 0);
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle_, nullptr, TRUE);
    Changed();
}

void WinListBox::SetItemHeight(int height)
{
    itemHeight_ = std::max(1, height);
    SendMessageW(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
    InvalidateRect(handle_, nullptr, TRUE);
}

void WinListBox::Scaled(int textHeight)
{
    SetItemHeight(ScaleInt(itemHeight_, textHeight, kDesignTextHeight));
}

void WinListBox::Changed()
{
    StopSearch(); // the entries it was to look at moved
    if (accessibility_)
        accessibility_->ListChanged();
}

namespace {

// The system's string of a text the rules made.
std::wstring Wide(const std::u16string &text)
{
    return {text.begin(), text.end()};
}

} // namespace

std::wstring WinListBox::DisplayText(int row) const
{
    // No further than a row can show: a huge entry is not scanned whole.
    return Wide(ShownText(Shown(*store_, row, kMaxShownBytes).bytes, *store_));
}

std::wstring WinListBox::RowText(int row, int width) const
{
    const ShownBytes shown = Shown(*store_, row, RowBytes(width));
    return Wide(WithEllipsis(ShownText(shown.bytes, *store_), RowCharacters(width), shown.more));
}

std::wstring WinListBox::ToolTipText(int row) const
{
    if (row < 0 || row >= Count())
        return {};
    const std::wstring text = DisplayText(row);
    HDC dc = GetDC(handle_);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
    const int width = ScriptTextWidth(dc, text);
    SelectObject(dc, before);
    ReleaseDC(handle_, dc);
    if (width <= RowRoom() && !Shown(*store_, row, kMaxShownBytes).more)
        return {};
    return Wide(WithEllipsis(std::u16string(text.begin(), text.end()), kMaxToolTipCharacters, false));
}

int WinListBox::RowRoom() const
{
    RECT client{};
    GetClientRect(handle_, &client);
    return static_cast<int>(client.right) - kTextIndent;
}

void WinListBox::Draw(const DRAWITEMSTRUCT &item) const
{
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (static_cast<int>(item.itemID) >= 0 && static_cast<int>(item.itemID) < Count()) {
        RECT bounds = item.rcItem;
        bounds.left += kTextIndent;
        const std::wstring text = RowText(static_cast<int>(item.itemID), bounds.right - bounds.left);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkMode(dc, TRANSPARENT);
        // Any alphabet: each character in a face that has it.
        DrawScriptText(dc, bounds, text);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &item.rcItem);
}

int WinListBox::KeyboardSearch(std::wstring_view typed)
{
    const DWORD now = GetTickCount();
    const bool quick = now - lastSearchKey_ <= kSearchKeyInterval;
    lastSearchKey_ = now;
    StopSearch();
    typeAhead_.Key(std::u16string_view(reinterpret_cast<const char16_t *>(typed.data()), typed.size()), quick,
                   ItemIndex(), store_->Count(),
                   [codePage = store_->LegacyCodePage()](std::u16string_view text) { return FormsOf(text, codePage); });
    return SearchOn();
}

int WinListBox::SearchOn()
{
    const long found = typeAhead_.Search(*store_);
    if (found >= 0) {
        SetItemIndex(static_cast<int>(found));
        if (accessibility_)
            accessibility_->SelectionChanged(static_cast<int>(found));
        return static_cast<int>(found);
    }
    // The rest after the messages waiting, so that the window answers meanwhile.
    if (found == TypeAhead::kMore)
        PostMessageW(handle_, kSearchOnMessage, searchGeneration_, 0);
    return -1;
}

void WinListBox::StopSearch()
{
    typeAhead_.Stop();
    ++searchGeneration_;
}

LRESULT WinListBox::FromForm(UINT message, WPARAM wParam, LPARAM lParam, bool &handled)
{
    handled = true;
    switch (message) {
    case WM_DRAWITEM:
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_CHARTOITEM: {
        const wchar_t typed = LOWORD(wParam);
        if (typed < L' ' || (GetKeyState(VK_CONTROL) & 0x8000))
            return -1;
        const int found = KeyboardSearch(std::wstring_view(&typed, 1));
        // The list box selects the entry and scrolls to it; -2: nothing to do.
        return found >= 0 ? found : -2;
    }
    case WM_VKEYTOITEM:
        return -1; // the list box's own keys
    case WM_COMMAND:
        if (HIWORD(wParam) == LBN_SELCHANGE) {
            StopSearch();
            if (accessibility_)
                accessibility_->SelectionChanged(ItemIndex());
        }
        return 0;
    default:
        handled = false;
        return 0;
    }
}

ListBoxAccessibility &WinListBox::Accessibility()
{
    if (!accessibility_)
        accessibility_ = makeAccessibility_(*this);
    return *accessibility_;
}

LRESULT CALLBACK WinListBox::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    auto *list = reinterpret_cast<WinListBox *>(self);
    switch (message) {
    case WM_VSCROLL:
        list->tipRow_ = -1;
        // The message carries a 16-bit thumb position, which wraps past
        // 65,535 rows; the scroll bar's own position does not.
        if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window, SB_VERT, &info);
            SendMessageW(window, LB_SETTOPINDEX, static_cast<WPARAM>(info.nTrackPos), 0);
            return 0;
        }
        break;
    case WM_GETOBJECT:
        if (static_cast<long>(lParam) == uia::kRootObjectId)
            return list->Accessibility().Answer(window, wParam, lParam);
        break;
    case WM_MOUSEMOVE:
        list->MouseOverRow(wParam, lParam);
        break;
    case kSearchOnMessage:
        if (wParam == list->searchGeneration_)
            list->SearchOn();
        return 0;
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
        // The rows move under the mouse: its row is found again.
        list->tipRow_ = -1;
        if (list->tip_)
            SendMessageW(list->tip_, TTM_POP, 0, 0);
        break;
    case WM_NOTIFY:
        if (const auto *header = reinterpret_cast<const NMHDR *>(lParam);
            list->tip_ && header->hwndFrom == list->tip_ && header->code == TTN_GETDISPINFOW) {
            auto *info = reinterpret_cast<NMTTDISPINFOW *>(lParam);
            list->tipText_ = list->ToolTipText(list->tipRow_);
            // No text, no tooltip.
            info->lpszText = list->tipText_.data();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace marvolin
