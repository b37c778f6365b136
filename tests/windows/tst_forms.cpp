// SPDX-License-Identifier: GPL-3.0-or-later
// The real forms built by the Win32 back end, driven in-process as a user
// drives them: their layout, tab order, commands, the error box, type-ahead
// and what a screen reader is told.
#include "ListBoxProvider.h"
#include "ListFiles.h"
#include "widgets/TApplication.h"
#include "Application.h"
#include "Canvas.h"
#include "ScriptText.h"
#include "rules/DesignMetrics.h"
#include "WinListBox.h"
#include "FontChoice.h"
#include "Native.h"
#include "Unit1.h"
#include "Unit2.h"
#include "base/Utf16.h"
#include "AlphabetCases.h"
#include "LabelTexts.h"
#include "MainWindowLayout.h"
#include "TypeAheadCases.h"
#include "WinTestSupport.h"

#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace marvolin;

namespace {

using Entries = std::vector<std::string>;

// Brackets keep the boundaries, outer blanks and empty entries visible when lists are compared as
// text: {"A", ""} gives "[A][]", while an empty list gives "".
std::string Joined(const Entries &entries)
{
    std::string text;
    for (const std::string &entry : entries)
        text += "[" + entry + "]";
    return text;
}

std::string ClassOf(HWND window)
{
    // Zeroed, so the buffer still holds a terminated empty string if the call below fails.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Narrow(name);
}

// The system's window class of each of the layer's controls.
std::string SystemClassOf(std::string_view kind)
{
    // A kind that is none of the first three counts as a button, so another non-button kind in the
    // layout table needs a branch here.
    return kind == "TLabel" ? "Static" : kind == "TListBox" ? "ListBox" : kind == "TEdit" ? "Edit" : "Button";
}

// Walks the layout table and the form's own control list in step, so row n of the table is checked
// against the control created n-th. Adding or reordering a control means changing the table in the
// same place.
void ControlsAreWhereTheLayoutPutsThem(TForm1 &form)
{
    std::size_t index = 0;
    for (const cases::ControlPlace &place : cases::kMainWindowControls) {
        INFO(place.name);
        const auto &control = Native(&form)->Controls()[index++];
        CHECK_EQ(control->Name(), std::string(place.name)); // created in this order
        CHECK_EQ(ClassOf(control->Handle()), SystemClassOf(place.kind));
        CHECK_EQ(control->WindowText(), std::string(place.caption));
        const RECT at = PlaceInForm(control->Handle());
        CHECK_EQ(at.left, place.left);
        CHECK_EQ(at.top, place.top);
        if (std::string_view(place.kind) != "TLabel") {
            // A RECT's right and bottom lie just outside the rectangle, so they equal left + width
            // and top + height with no 1 taken off.
            CHECK_EQ(at.right, place.left + place.width);
            CHECK_EQ(at.bottom, place.top + place.height);
        } else {
            // Sized to its text, in the face Windows has for it.
            CHECK((at.right > at.left && at.bottom > at.top));
        }
    }
}

void WindowHasItsCaptionPlaceAndSize(TForm1 &form, TForm2 &readMe)
{
    wchar_t caption[64] = {};
    GetWindowTextW(Native(&form)->Handle(), caption, 64);
    CHECK_EQ(Narrow(caption), std::string("Marvolin"));
    RECT outer{};
    GetWindowRect(Native(&form)->Handle(), &outer);
    const TFormLayout &layout = Ui::TForm1::Layout();
    CHECK_EQ(outer.left, layout.left);
    CHECK_EQ(outer.top, layout.top);
    CHECK_EQ(outer.right - outer.left, layout.width);
    CHECK_EQ(outer.bottom - outer.top, layout.height);
    GetWindowRect(Native(&readMe)->Handle(), &outer);
    CHECK_EQ(outer.left, 226);
    CHECK_EQ(outer.top, 170);
    CHECK_EQ(outer.right - outer.left, 587);
    CHECK_EQ(outer.bottom - outer.top, 407);
    CHECK(!readMe.Visible());
    // The program file's icon is the windows' icon.
    CHECK(GetClassLongPtrW(Native(&form)->Handle(), GCLP_HICON) != 0);
}

void TabGoesThroughTheControlsInOrder(TForm1 &form)
{
    // The layout's tab order, round to its first control again.
    const TFormLayout &layout = Ui::TForm1::Layout();
    std::vector<std::string> order(layout.count);
    for (std::size_t i = 0; i < layout.count; ++i)
        if (const int place = layout.controls[i].tabOrder; place >= 0)
            order[static_cast<std::size_t>(place)] = layout.controls[i].name;
    std::erase(order, std::string());
    order.push_back(order.front());
    HWND at = nullptr;
    for (HWND child = GetWindow(Native(&form)->Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (const WinControl *control = Native(&form)->ControlOf(child); control && control->Name() == order.front())
            at = child;
    REQUIRE(at);
    for (std::size_t i = 1; i < order.size(); ++i) {
        at = GetNextDlgTabItem(Native(&form)->Handle(), at, FALSE);
        CHECK_EQ(Native(&form)->ControlOf(at) ? Native(&form)->ControlOf(at)->Name() : std::string("?"), order[i]);
    }
}

// One continuous session: each step starts from the lists and selections the step before left, so
// a step put in or taken out changes what the later checks expect.
void CommandsActOnTheLists(TForm1 &form)
{
    Fill(form.ListBox1, {});
    Fill(form.ListBox2, {});
    // The three titles cover a plain one, one with blanks at both ends and an empty one. All must
    // become entries exactly as typed, neither trimmed nor skipped.
    TypeAndAdd(form.Edit1, L"Half-Life 2", form.Button1);
    TypeAndAdd(form.Edit1, L"  Ведьмак 3 ", form.Button1);
    TypeAndAdd(form.Edit1, L"", form.Button1);
    TypeAndAdd(form.Edit2, L"Portal", form.Button2);
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"Half-Life 2", "  Ведьмак 3 ", ""}));
    CHECK_EQ(form.Edit1->Text(), std::string());
    CHECK_EQ(form.ListBox1->ItemIndex(), -1); // the new entry is not selected

    // ">>" with nothing selected on the left does nothing.
    Click(form.Button3);
    CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({"Portal"}));
    // Row 1 is the title with the blanks. The move must take it out of the left list and put it
    // after "Portal" on the right, blanks included.
    ClickRow(form.ListBox1, 1);
    CHECK_EQ(form.ListBox1->ItemIndex(), 1);
    Click(form.Button3);
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"Half-Life 2", ""}));
    CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({"Portal", "  Ведьмак 3 "}));
    // "<<" lands at the end, not where it was.
    ClickRow(form.ListBox2, 0);
    Click(form.Button4);
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"Half-Life 2", "", "Portal"}));
    // "Удалить" removes the selected entry of each list.
    ClickRow(form.ListBox1, 0);
    // With a row selected on both sides, a single click has to take one entry from each list:
    // "Half-Life 2" on the left and the only one on the right.
    ClickRow(form.ListBox2, 0);
    Click(form.Button6);
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"", "Portal"}));
    CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({}));
    Click(form.Button6); // nothing selected now: nothing happens
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"", "Portal"}));
}

// Fills both lists to a limit of 2, then tries the two ways of appending: Button1 adds the edit's
// text on the left, Button3 moves the selected "A" to the right. Each must raise one error box and
// leave lists and edit as they were.
void RefusedAppendShowsTheErrorAndLosesNothing(TForm1 &form)
{
    for (TButton *command : {form.Button1, form.Button3}) {
        Fill(form.ListBox1, {"A", "B"});
        Fill(form.ListBox2, {"X", "Y"});
        form.ListBox1->SetMaxCount(2);
        form.ListBox2->SetMaxCount(2);
        ClickRow(form.ListBox1, 0);
        form.Edit1->SetText("Doom");
        // Has to exist before the click, since the error box comes up while the click is being
        // handled. Made afresh in each round, so its count starts at none.
        ErrorBoxWatcher watcher;
        Click(command);
        CHECK_EQ(watcher.boxes.size(), 1u);
        // CHECK_EQ goes on after a failure, so the first box is read only if there is one.
        if (!watcher.boxes.empty()) {
            CHECK_EQ(watcher.boxes[0].text, std::string("Unable to insert a line."));
            CHECK_EQ(watcher.boxes[0].caption, std::string("tst_forms")); // the program file's name
        }
        // A move that removed the entry before the append was accepted would show up here as a
        // missing "A".
        CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"A", "B"}));
        CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({"X", "Y"}));
        CHECK_EQ(form.Edit1->Text(), std::string("Doom"));
        // The tests share these lists, so the limit of 2 must not outlive the round.
        form.ListBox1->SetMaxCount(INT_MAX);
        form.ListBox2->SetMaxCount(INT_MAX);
    }
    form.Edit1->SetText("");
}

// Hands the key messages to the application's Dispatch instead of sending them straight to the
// button, so its own keyboard handling takes part. Enter and Space each have to add "Doom" once,
// hence two of them after "A".
void EnterClicksTheFocusedButton(TApplication &application, TForm1 &form)
{
    Fill(form.ListBox1, {"A"});
    form.Edit1->SetText("Doom");
    for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_SPACE}}) {
        SetFocus(Native(form.Button1)->Handle());
        MSG down{Native(form.Button1)->Handle(), WM_KEYDOWN, key, 1, 0, {}};
        // The low word is a repeat count of 1. Bits 30 and 31, set by 0xC0000000, say that the key
        // was down before and is now being released, as in a real WM_KEYUP.
        MSG up{Native(form.Button1)->Handle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {}};
        application.Native().Dispatch(down);
        application.Native().Dispatch(up);
        Pump();
        // Adding empties the edit, so the text is put back for the second key.
        form.Edit1->SetText("Doom");
    }
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"A", "Doom", "Doom"}));
    form.Edit1->SetText("");
}

// Each case sets a selection, types its keys one at a time and checks where the selection ends up.
// The pauses are real, so every case takes at least 1.1 seconds.
void TypingSelectsTheNextEntryStartingWithIt(TForm1 &form)
{
    WinListBox *list = Native(form.ListBox1);
    Fill(list, {cases::kTypeAheadEntries.begin(), cases::kTypeAheadEntries.end()});
    SetFocus(list->Handle());
    for (const cases::TypeAheadCase &row : cases::kTypeAheadCases) {
        list->SetItemIndex(row.selectedBefore);
        Sleep(1100); // a new search
        for (const wchar_t key : Widen(row.keys)) {
            // A comma in the keys is not typed but stands for a pause: "d,p" types d, waits 1.1
            // seconds, then types p as the start of a new search.
            if (key == L',')
                Sleep(1100);
            else
                Type(list->Handle(), std::wstring(1, key));
        }
        INFO(row.name);
        CHECK_EQ(list->ItemIndex(), row.selectedAfter);
    }
}

void ALongListReachesEveryEntry(TForm1 &form)
{
    std::string text;
    // The number in each title equals its row, from "Game 0" to "Game 99999", so a title read back
    // tells which row it came from.
    for (int i = 0; i < 100000; ++i)
        text += "Game " + std::to_string(i) + "\r\n";
    ListStore entries;
    LargeBytes buffer = ListStore::NewTextBuffer(text.size());
    std::memcpy(buffer.get(), text.data(), text.size());
    // The buffer's ownership passes to the store here, and the store's to the list box just below.
    // Neither variable may be used after its move.
    entries.AppendText(std::move(buffer), text.size(), SIZE_MAX);
    form.ListBox1->Assign(std::move(entries));
    Fill(form.ListBox2, {});
    CHECK_EQ(form.ListBox1->Count(), 100000);
    // The window itself must report the same count as the control object, not only the object.
    CHECK_EQ(static_cast<int>(SendMessageW(Native(form.ListBox1)->Handle(), LB_GETCOUNT, 0, 0)), 100000);
    // The scroll bar's range covers every row, past the 16-bit positions.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    GetScrollInfo(Native(form.ListBox1)->Handle(), SB_VERT, &info);
    // Rows count from 0, so 100000 of them need a range that reaches at least 99999.
    CHECK(info.nMax >= 99999);
    ClickRow(form.ListBox1, 99998);
    CHECK_EQ(form.ListBox1->ItemIndex(), 99998);
    // 65535 is the largest 16-bit position. Cut to 16 bits, row 99998 would come out as 34462
    // (99998 - 65536), and the list would show and select the wrong entries.
    CHECK(Native(form.ListBox1)->TopIndex() > 65535);
    Click(form.Button3);
    CHECK_EQ(Joined(ListEntries(form.ListBox2)), std::string("[Game 99998]"));
    CHECK(Native(form.ListBox1)->DisplayText(0) == L"Game 0");
}

void ScreenReadersSeeTheListsAndTheirEntries(TForm1 &form)
{
    Fill(form.ListBox1, {"Doom", "Ведьмак 3"});
    // The provider the form gave the list.
    auto &list = dynamic_cast<ListBoxProvider &>(Native(form.ListBox1)->Accessibility());
    VARIANT value{};
    list.GetPropertyValue(uia::kName, &value);
    CHECK((value.vt == VT_BSTR && Narrow(value.bstrVal) == "В процессе прохождения"));
    VariantClear(&value);
    list.GetPropertyValue(uia::kHelpText, &value);
    CHECK((value.vt == VT_BSTR && Narrow(value.bstrVal) == "Игры, которые вы проходите"));
    VariantClear(&value);
    list.GetPropertyValue(uia::kControlType, &value);
    CHECK((value.vt == VT_I4 && value.lVal == uia::kListControlType));

    IRawElementProviderFragment *first = nullptr, *second = nullptr;
    list.Navigate(NavigateDirection_FirstChild, &first);
    CHECK(first != nullptr);
    if (!first)
        return;
    first->Navigate(NavigateDirection_NextSibling, &second);
    CHECK(second != nullptr);
    if (!second)
        return;
    IRawElementProviderSimple *row = nullptr;
    second->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void **>(&row));
    row->GetPropertyValue(uia::kName, &value);
    CHECK((value.vt == VT_BSTR && Narrow(value.bstrVal) == "Ведьмак 3"));
    VariantClear(&value);
    row->GetPropertyValue(uia::kControlType, &value);
    CHECK((value.vt == VT_I4 && value.lVal == uia::kListItemControlType));
    // Selecting through the screen reader selects the entry.
    ISelectionItemProvider *item = nullptr;
    row->QueryInterface(__uuidof(ISelectionItemProvider), reinterpret_cast<void **>(&item));
    CHECK(item != nullptr);
    if (item) {
        item->Select();
        CHECK_EQ(form.ListBox1->ItemIndex(), 1);
        BOOL selected = FALSE;
        item->get_IsSelected(&selected);
        CHECK(selected);
        item->Release();
    }
    SAFEARRAY *selection = nullptr;
    list.GetSelection(&selection);
    LONG upper = -1;
    SafeArrayGetUBound(selection, 1, &upper);
    CHECK_EQ(upper, 0L);
    SafeArrayDestroy(selection);
    // The last entry has none after it, and the list no child past it.
    IRawElementProviderFragment *past = second;
    second->Navigate(NavigateDirection_NextSibling, &past);
    CHECK(past == nullptr);
    CHECK(list.Row(form.ListBox1->Count()) == nullptr);
    CHECK(list.Row(-1) == nullptr);
    // An element held after its entry is gone says so.
    Fill(form.ListBox1, {});
    CHECK(row->GetPropertyValue(uia::kName, &value) == uia::kElementNotAvailable);
    row->Release();
    first->Release();
    second->Release();
}

// Checks a few names against their exact texts, then compares the controls pairwise. Name and
// description are joined first, so two controls may share one if the other differs. Pairs led by a
// label are skipped: labels may read like one another, but not like a button, edit or list.
void EveryControlHasANameOfItsOwn(TForm1 &form)
{
    // What the layout gives screen readers for each control. (The standard
    // controls get theirs by Dynamic Annotation, which only Windows' own
    // accessibility proxies read: here the names are checked as the
    // controls hold them.)
    const char *const names[][2] = {
        {"Edit1", "Новая игра для списка «В процессе прохождения»"},
        {"Button1", "Добавить в список «В процессе прохождения»"},
        {"Button3", "Перенести выбранную игру в «Пройденные»"},
        {"Button7", "Сохранить"},
        {"ListBox2", "Пройденные"},
    };
    // The lookup is by TControl, while the accessible name sits on WinControl, hence the cast
    // between the two.
    for (const auto &[control, name] : names)
        CHECK_EQ(dynamic_cast<WinControl *>(form.Find<TControl>(control))->AccessibleName(), std::string(name));
    CHECK_EQ(Native(form.Button7)->AccessibleDescription(), std::string("Сохранить оба списка в файлы"));
    // No two controls read the same.
    for (const auto &one : Native(&form)->Controls())
        for (const auto &other : Native(&form)->Controls())
            if (one != other && dynamic_cast<WinLabel *>(one.get()) == nullptr)
                CHECK(one->AccessibleName() + one->AccessibleDescription() !=
                      other->AccessibleName() + other->AccessibleDescription());
}

void ATitleCutOffShowsWholeInItsRowsToolTip(TForm1 &form)
{
    WinListBox *list = Native(form.ListBox1);
    const std::string wide(300, 'W');
    // One row for each outcome: a title that fits has no tooltip text, one too wide for the list
    // is given whole, and a huge one is cut to 1000 characters plus "…".
    Fill(list, {"Doom", wide, std::string(5000, 'x')});
    CHECK_EQ(Narrow(list->ToolTipText(0)), std::string());
    CHECK_EQ(Narrow(list->ToolTipText(1)), wide);
    CHECK_EQ(Narrow(list->ToolTipText(2)), std::string(1000, 'x') + "…");
    // The tooltip control asks the list for the text of the row the mouse
    // is over, as it does before it shows.
    const auto asked = [&](int row) {
        // Points 2 pixels below the top of the row, counting from the first row, so the list must
        // not be scrolled. With rows 13 pixels high, row 1 gives y = 15.
        SendMessageW(list->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, row * list->ItemHeight() + 2));
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = list->ToolTip();
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(list->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        return info.lpszText ? Narrow(info.lpszText) : std::string("<none>");
    };
    // One tool serves the whole list, so the text has to follow the row under the mouse.
    CHECK_EQ(SendMessageW(list->ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1L);
    // The wide row is asked for first, so that the next check also catches its text lingering once
    // the mouse is on a short row.
    CHECK_EQ(asked(1), wide);
    CHECK_EQ(asked(0), std::string()); // no text: no tooltip
}

// No tooltip window is made while the program starts (under Wine each is a
// window of the X server's): the first move of the mouse over the list
// makes it, over that row from that move on.
void ARowsToolTipIsMadeByTheMouse(TForm1 &form)
{
    WinListBox *list = Native(form.ListBox2);
    Fill(list, {"Doom", std::string(300, 'W')});
    REQUIRE(!list->HasToolTip());
    SendMessageW(list->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, list->ItemHeight() + 2));
    CHECK(list->HasToolTip());
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = list->Handle();
    REQUIRE(SendMessageW(list->ToolTip(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
    RECT row{};
    SendMessageW(list->Handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    CHECK(EqualRect(&tool.rect, &row));
    Fill(list, {});
}

// A row's tooltip comes exactly when its title is wider than the row.
void ATitleJustFittingHasNoToolTip(TForm1 &form)
{
    WinListBox *list = Native(form.ListBox1);
    const std::string title(12, 'W');
    Fill(list, {title});
    HDC dc = GetDC(list->Handle());
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list->Handle(), WM_GETFONT, 0, 0)));
    const int width = ScriptTextWidth(dc, Widen(title));
    SelectObject(dc, before);
    ReleaseDC(list->Handle(), dc);
    const RECT place = PlaceInForm(list->Handle());
    RECT window{}, client{};
    GetWindowRect(list->Handle(), &window);
    GetClientRect(list->Handle(), &client);
    const int frame = (window.right - window.left) - client.right;
    // The text starts this far into the row.
    const int indent = client.right - list->RowRoom();
    for (const int room : {width, width - 1}) {
        INFO("room ", room, " for a title ", width, " wide");
        SetWindowPos(list->Handle(), nullptr, 0, 0, room + indent + frame, place.bottom - place.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CHECK_EQ(Narrow(list->ToolTipText(0)), room < width ? title : std::string());
    }
    SetWindowPos(list->Handle(), nullptr, 0, 0, place.right - place.left, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A title longer than a row ever shows, though what it shows is narrow
    // (zero-width spaces), is cut too.
    std::string unseen = "a";
    for (int i = 0; i < 2000; ++i)
        unseen += "\xe2\x80\x8b";
    Fill(list, {unseen + "b"});
    CHECK(!list->ToolTipText(0).empty());
    Fill(list, {});
}

// What a row shows of a title wider than it: the most of its first
// characters that fit with "…", never half of a surrogate pair.
void ARowShowsTheMostThatFits(TForm1 &form)
{
    WinListBox *list = Native(form.ListBox1);
    HDC dc = GetDC(list->Handle());
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list->Handle(), WM_GETFONT, 0, 0)));
    const std::wstring letters(20, L'M');
    const int ellipsis = ScriptTextWidth(dc, L"\u2026");
    CHECK(FittedText(dc, letters, ScriptTextWidth(dc, letters)) == letters);
    for (std::size_t kept = 1; kept <= 10; ++kept) {
        const std::wstring first = letters.substr(0, kept);
        const int room = ScriptTextWidth(dc, first) + ellipsis;
        INFO(kept, " letters in ", room);
        CHECK(FittedText(dc, letters, room) == first + L"\u2026");
        CHECK(FittedText(dc, letters, room - 1) == letters.substr(0, kept - 1) + L"\u2026");
    }
    // Letters outside the Basic Multilingual Plane (two UTF-16 units each),
    // at every width.
    std::wstring astral = L"a";
    for (int i = 0; i < 6; ++i)
        astral += L"\U0001D400";
    for (int room = 0; room <= ScriptTextWidth(dc, astral); ++room) {
        const std::wstring fitted = FittedText(dc, astral, room);
        INFO("room ", room, ": ", fitted.size(), " units");
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            if (IS_HIGH_SURROGATE(fitted[i]))
                CHECK((i + 1 < fitted.size() && IS_LOW_SURROGATE(fitted[i + 1])));
            if (IS_LOW_SURROGATE(fitted[i]))
                CHECK((i > 0 && IS_HIGH_SURROGATE(fitted[i - 1])));
        }
    }
    SelectObject(dc, before);
    ReleaseDC(list->Handle(), dc);
}

// Each control's place in its form and its font's character height.
struct Laid {
    std::string name;
    RECT place;
    LONG fontHeight;
    bool label;
};
std::vector<Laid> LaidOut(HWND form)
{
    std::vector<Laid> laid;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetParent(child) != form)
            continue;
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font);
        wchar_t text[64] = {};
        GetClassNameW(child, text, 64);
        laid.push_back(
            {std::to_string(GetDlgCtrlID(child)), PlaceInForm(child), font.lfHeight, std::wstring(text) == L"Static"});
    }
    return laid;
}

// The text height of the form's font, which its buttons have.
int FormTextHeight(HWND form)
{
    const HWND button = FindWindowExW(form, nullptr, L"Button", nullptr);
    HDC dc = GetDC(form);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(form, dc);
    return static_cast<int>(metrics.tmHeight);
}

// Moved to a monitor of 144 dpi and back, as Windows tells a per-monitor
// aware window (with the rectangle it suggests): fonts scaled by density,
// every place by the text height over 13, as at a start at 144 dpi; moved
// back, all as it was. (Wine has one scale for every monitor: the message
// is sent here as Windows sends it.)
void AWindowMovedToAnotherScaleIsLaidOutAnew(HWND form)
{
    const UINT start = GetDpiForWindow(form);
    REQUIRE_EQ(start, 96u);
    const std::vector<Laid> before = LaidOut(form);
    RECT was{};
    GetWindowRect(form, &was);
    RECT suggested{was.left, was.top, was.left + ScaleInt(static_cast<int>(was.right - was.left), 144, 96),
                   was.top + ScaleInt(static_cast<int>(was.bottom - was.top), 144, 96)};
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump();
    RECT now{};
    GetWindowRect(form, &now);
    CHECK_EQ(now.left, suggested.left);
    CHECK_EQ(now.top, suggested.top);
    CHECK(now.right >= suggested.right);
    CHECK(now.bottom >= suggested.bottom);
    const int textHeight = FormTextHeight(form);
    CHECK(textHeight > 13);
    const auto scale = [textHeight](LONG value) { return ScaleInt(static_cast<int>(value), textHeight, 13); };
    const std::vector<Laid> after = LaidOut(form);
    REQUIRE_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        INFO("control ", before[i].name);
        CHECK_EQ(after[i].fontHeight, ScaleInt(static_cast<int>(before[i].fontHeight), 144, 96));
        CHECK_EQ(after[i].place.left, scale(before[i].place.left));
        CHECK_EQ(after[i].place.top, scale(before[i].place.top));
        if (!before[i].label) {
            CHECK_EQ(after[i].place.right - after[i].place.left, scale(before[i].place.right - before[i].place.left));
            CHECK_EQ(after[i].place.bottom - after[i].place.top, scale(before[i].place.bottom - before[i].place.top));
        }
    }
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&was));
    Pump();
    GetWindowRect(form, &now);
    CHECK((now.left == was.left && now.top == was.top && now.right == was.right && now.bottom == was.bottom));
    CHECK(!IsIconic(form));
    const std::vector<Laid> back = LaidOut(form);
    for (std::size_t i = 0; i < back.size(); ++i) {
        INFO("control ", before[i].name, " back");
        CHECK_EQ(back[i].fontHeight, before[i].fontHeight);
        CHECK((back[i].place.left == before[i].place.left && back[i].place.top == before[i].place.top &&
               back[i].place.right == before[i].place.right && back[i].place.bottom == before[i].place.bottom));
    }
}

void ReadMeShowsAndHides(TForm1 &form, TForm2 &readMe)
{
    Click(form.Button9);
    CHECK(readMe.Visible());
    Click(form.Button9); // shown already: nothing happens
    CHECK(readMe.Visible());
    Click(readMe.Button1);
    CHECK(!readMe.Visible());
    // Opens the window once more so that WM_CLOSE has something to hide.
    Click(form.Button9);
    CHECK(readMe.Visible());
    SendMessageW(Native(&readMe)->Handle(), WM_CLOSE, 0, 0); // its close button only hides it
    CHECK(!readMe.Visible());
    // Closing must not destroy the window: its handle has to stay valid for the next time it is
    // shown.
    CHECK(IsWindow(Native(&readMe)->Handle()));
}

void WarningNamesTheFolderTheListsAreIn(TForm2 &readMe)
{
    // The folder as users know it, and where it really is.
    CHECK_EQ(ListFolderForDisplay(), std::string("%APPDATA%\\Marvolin"));
    readMe.ShowListFolder(ListFolderForDisplay(), ListFolder());
    // Its tooltip window is made as the window shows, not while the program
    // starts.
    CHECK(!Native(readMe.Label6)->HasToolTip());
    // The line is fitted as the window is shown.
    readMe.Show();
    CHECK(Native(readMe.Label6)->HasToolTip());
    const std::string text = Native(readMe.Label6)->WindowText();
    // The short form, or as much of it as fits; the folder's own name kept.
    // (How much fits depends on the fonts: Wine's are not Windows'.)
    CHECK(text.ends_with("\\Marvolin так что если увидите файлы"));
    CHECK((text.starts_with("%APPDATA%") || text.starts_with("%") || text.starts_with("…")));
    // The whole folder: the line's tooltip and its description.
    CHECK_EQ(Native(readMe.Label6)->ToolTipText(), ListFolder());
    CHECK_EQ(Native(readMe.Label6)->Description(), ListFolder());
    // Nothing cut off at the window's edge.
    RECT client{};
    GetClientRect(Native(&readMe)->Handle(), &client);
    CHECK(PlaceInForm(Native(readMe.Label6)->Handle()).right <= client.right);
    CHECK_EQ(PlaceInForm(Native(readMe.Label6)->Handle()).left, 40L);
    readMe.Hide();
}

void PasteText(TForm1 &form, TEdit *edit, const std::wstring &text)
{
    OpenClipboard(Native(&form)->Handle());
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    Native(edit)->Paste();
    Pump();
}

void PastedTextIsOneLineOrRefused(TForm1 &form)
{
    const auto paste = [&form](const std::wstring &text) { PasteText(form, form.Edit1, text); };
    form.Edit1->SetText("");
    paste(L"Portal 2\r\nHalf-Life\n");
    CHECK_EQ(form.Edit1->Text(), std::string("Portal 2 Half-Life "));
    ErrorBoxWatcher watcher;
    paste(std::wstring(TEdit::kMaxLength, L'x'));
    for (int i = 0; i < 20 && watcher.boxes.empty(); ++i) {
        Pump();
        Sleep(20);
    }
    CHECK_EQ(form.Edit1->Text(), std::string("Portal 2 Half-Life "));
    CHECK_EQ(watcher.boxes.size(), 1u);
    if (!watcher.boxes.empty())
        CHECK_EQ(watcher.boxes[0].text, TEdit::TooLongMessage() + ".");
    form.Edit1->SetText("");
}

// Each letter typed and pasted is drawn at once, in whatever faces the
// system has (scripts/test-windows.sh runs this in a prefix without Wine's
// own faces too).
void CyrillicTypedAndPastedIsDrawn(TForm1 &form)
{
    for (TEdit *edit : {form.Edit1, form.Edit2}) {
        const HWND box = Native(edit)->Handle();
        edit->SetText("");
        SetFocus(box);
        Type(box, L"\u0434"); // a lone "д"
        UpdateWindow(box);
        CHECK_EQ(edit->Text(), std::string("\xd0\xb4"));
        PasteText(form, edit, L"\u0434\u043e\u043c");
        RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CHECK_EQ(edit->Text(), std::string("\xd0\xb4\xd0\xb4\xd0\xbe\xd0\xbc"));
        edit->SetText("");
    }
    Fill(form.ListBox1, {"\xd0\xb4"});
    RedrawWindow(Native(form.ListBox1)->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CHECK_EQ(form.ListBox1->Count(), 1);
    Fill(form.ListBox1, {});
}

bool Blank(const std::vector<DWORD> &pixels)
{
    return std::all_of(pixels.begin(), pixels.end(), [](DWORD pixel) { return pixel == 0xFFFFFF; });
}

// A list's row as the list draws it (in the font the list box selects
// for it), `width` wide, onto the canvas.
std::vector<DWORD> DrawnRow(WinListBox *list, int row, Canvas &canvas, int width)
{
    canvas.Clear();
    const HGDIOBJ before =
        SelectObject(canvas.Dc(), reinterpret_cast<HFONT>(SendMessageW(list->Handle(), WM_GETFONT, 0, 0)));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(list->Handle()));
    item.itemID = static_cast<UINT>(row);
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = list->Handle();
    item.hDC = canvas.Dc();
    item.rcItem = {0, 0, width, list->ItemHeight()};
    SendMessageW(GetParent(list->Handle()), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                 reinterpret_cast<LPARAM>(&item));
    SelectObject(canvas.Dc(), before);
    return canvas.Pixels();
}

// An edit box's text as the box draws it.
std::vector<DWORD> DrawnEdit(HWND edit, const std::wstring &text, Canvas &canvas)
{
    SetWindowTextW(edit, text.c_str());
    canvas.Clear();
    SendMessageW(edit, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT | PRF_ERASEBKGND);
    return canvas.Pixels();
}

// Each character of a title, but spaces, once.
std::vector<std::wstring> CharactersOf(const char *title)
{
    std::vector<std::wstring> characters;
    const std::wstring text = Widen(title);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t length = IS_HIGH_SURROGATE(text[i]) ? 2 : 1;
        std::wstring character = text.substr(i, length);
        i += length - 1;
        if (character != L" " && std::find(characters.begin(), characters.end(), character) == characters.end())
            characters.push_back(character);
    }
    return characters;
}

// Letters, told from boxes: a character no font has is drawn as a box, the
// same for each; a letter is drawn as none of them and unlike the title's
// other letters. `draw` draws one character alone.
template <typename Draw> void DrawnAsLetters(const char *title, const Draw &draw)
{
    std::vector<std::vector<DWORD>> boxes;
    for (const char *character : cases::kBoxedCharacters)
        boxes.push_back(draw(Widen(character)));
    REQUIRE(!Blank(boxes[0]));
    for (const auto &box : boxes)
        REQUIRE(box == boxes[0]); // the test tells a box when it sees one
    const std::vector<std::wstring> characters = CharactersOf(title);
    std::vector<std::vector<DWORD>> drawn;
    for (const std::wstring &character : characters)
        drawn.push_back(draw(character));
    for (std::size_t i = 0; i < characters.size(); ++i) {
        INFO("character " << Narrow(characters[i]));
        CHECK(!Blank(drawn[i]));
        CHECK(drawn[i] != boxes[0]);
        for (std::size_t j = 0; j < i; ++j)
            CHECK_MESSAGE(drawn[i] != drawn[j], "drawn as " << Narrow(characters[j]) << " is");
    }
}

void TitlesAreDrawnInLetters(TForm1 &form)
{
    WinListBox *list = Native(form.ListBox1);
    const int width = 60;
    Canvas canvas(width, list->ItemHeight());
    for (const cases::AlphabetCase &alphabet : cases::kAlphabetCases) {
        INFO(alphabet.script << ": " << alphabet.title);
        DrawnAsLetters(alphabet.title, [&](const std::wstring &character) {
            Fill(list, {Narrow(character)});
            return DrawnRow(list, 0, canvas, width);
        });
    }
    Fill(list, {});
}

void TitlesAreTypedInLetters(TForm1 &form)
{
    HWND edit = Native(form.Edit1)->Handle();
    RECT client{};
    GetClientRect(edit, &client);
    Canvas canvas(client.right, client.bottom);
    for (const cases::AlphabetCase &alphabet : cases::kAlphabetCases) {
        INFO(alphabet.script << ": " << alphabet.title);
        DrawnAsLetters(alphabet.title,
                       [&](const std::wstring &character) { return DrawnEdit(edit, character, canvas); });
    }
    SetWindowTextW(edit, L"");
}

void ARowTooLongIsCutAtItsEdge(TForm1 &form)
{
    WinListBox *list = Native(form.ListBox1);
    RECT client{};
    GetClientRect(list->Handle(), &client);
    const int width = client.right;
    Canvas canvas(width + 100, list->ItemHeight());
    for (const cases::AlphabetCase &alphabet : cases::kAlphabetCases) {
        INFO(std::string(alphabet.script));
        std::string title;
        while (title.size() < 400)
            title += std::string(alphabet.title) + " ";
        Fill(list, {title});
        DrawnRow(list, 0, canvas, width);
        CHECK(canvas.InkRight() <= width);
        CHECK(canvas.InkRight() > width / 2);
    }
    Fill(list, {});
}

void LabelsShowAllOfTheirText(TForm &form)
{
    for (const auto &control : Native(&form)->Controls()) {
        if (ClassOf(control->Handle()) != "Static")
            continue;
        INFO(control->Name() << ": " << control->WindowText());
        RECT client{};
        GetClientRect(control->Handle(), &client);
        // Drawn as the static control draws it, with room to spare.
        Canvas canvas(client.right + 200, client.bottom);
        canvas.Clear();
        const HGDIOBJ before =
            SelectObject(canvas.Dc(), reinterpret_cast<HFONT>(SendMessageW(control->Handle(), WM_GETFONT, 0, 0)));
        SetBkMode(canvas.Dc(), TRANSPARENT);
        const std::wstring text = Widen(control->WindowText());
        RECT bounds{0, 0, client.right + 200, client.bottom};
        DrawTextW(canvas.Dc(), text.c_str(), static_cast<int>(text.size()), &bounds,
                  DT_LEFT | DT_EXPANDTABS | DT_NOPREFIX);
        SelectObject(canvas.Dc(), before);
        CHECK(canvas.InkRight() > 0);
        CHECK(canvas.InkRight() <= client.right);
    }
}

// A label given a text by the program shows it whole, sized to it where it
// stands.
void ALabelShowsTheTextTheProgramGivesIt(TForm1 &form)
{
    WinLabel *label = Native(form.Label2);
    RECT before{};
    GetWindowRect(label->Handle(), &before);
    for (const char *text : cases::kLabelTexts) {
        INFO(text);
        form.Label2->SetText(text);
        CHECK_EQ(label->WindowText(), std::string(text));
        CHECK_EQ(form.Label2->Text(), std::string(text));
        RECT place{};
        GetWindowRect(label->Handle(), &place);
        CHECK_EQ(place.left, before.left);
        CHECK_EQ(place.top, before.top);
        // As wide as the text's ink, no wider than the text drawn.
        HDC dc = GetDC(label->Handle());
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label->Handle(), WM_GETFONT, 0, 0)));
        SIZE extent{};
        const std::wstring wide = Widen(text);
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(label->Handle(), dc);
        CHECK(place.right - place.left >= extent.cx);
        CHECK(place.right - place.left <= extent.cx + 2);
    }
    LabelsShowAllOfTheirText(form);
    form.Label2->SetText("Пройденные");
}

} // namespace

namespace {
// The application the tests run in, made by main.
TApplication *theApplication = nullptr;
} // namespace

TEST_CASE("both windows show the program's icon at 48 x 48, 32 bits a pixel")
{
    for (TForm *form : {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2)}) {
        const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(Native(form)->Handle(), GCLP_HICON));
        ICONINFO info{};
        REQUIRE(GetIconInfo(icon, &info));
        BITMAP picture{};
        GetObjectW(info.hbmColor, sizeof picture, &picture);
        CHECK_EQ(picture.bmWidth, 48);
        CHECK_EQ(picture.bmHeight, 48);
        CHECK_EQ(picture.bmBitsPixel, 32);
        // GetIconInfo makes copies of both bitmaps, which the caller must delete. The icon itself
        // belongs to the window class and is left alone.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

TEST_CASE("the program file's icon has every size the shell asks for")
{
    // The icon group's directory, as the resource compiler stores it.
#pragma pack(push, 2)
    struct Entry {
        // Packed to 2 bytes, an entry takes 14 bytes. With default alignment it would take 16, and
        // every entry after the first would be read from the wrong place.
        BYTE width, height, colours, reserved;
        WORD planes, bitsPerPixel;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    HRSRC found = FindResourceW(nullptr, L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    REQUIRE(found);
    const auto *group = static_cast<const WORD *>(LockResource(LoadResource(nullptr, found)));
    // The directory opens with three WORDs, the third being the number of entries, so the entries
    // start 6 bytes in.
    const auto *entries = reinterpret_cast<const Entry *>(group + 3);
    std::vector<int> sizes;
    for (WORD i = 0; i < group[2]; ++i) {
        // A width byte cannot hold 256, so the format stores that size as 0.
        sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
        CHECK_EQ(entries[i].bitsPerPixel, 32);
    }
    CHECK(sizes == std::vector<int>{16, 24, 32, 48, 256});
}

TEST_CASE("the program declares what Windows needs to hand it paths past 260 characters")
{
    // Wine takes long paths whatever the manifest says: only Windows 10 and
    // later (with long paths enabled) confirm what this declares.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    REQUIRE(found);
    // Resource data need not end in a null, so the length comes from the resource's size.
    const std::string manifest(static_cast<const char *>(LockResource(LoadResource(nullptr, found))),
                               SizeofResource(nullptr, found));
    CHECK(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true"
                        "</longPathAware>") != std::string::npos);
}

TEST_CASE("every control's text is drawn in a face that has it, at the layout's size and style")
{
    // The character height, weight and slant each control's layout gives
    // (96 dots per inch, at which the tests run), and its text.
    const struct {
        TForm *form;
        const char *name;
        int height;
        bool bold, italic;
    } rows[] = {
        {Form1, "Label1", -11, false, false},  {Form1, "ListBox1", -11, false, false},
        {Form1, "Edit1", -11, false, false},   {Form1, "Button7", -11, false, false},
        {Form2, "Label1", -19, true, true},    {Form2, "Label5", -24, true, true},
        {Form2, "Label6", -24, true, true},    {Form2, "Label8", -19, true, false},
        {Form2, "Button1", -11, false, false},
    };
    // Titles are Russian, and a row cuts a long one with "…".
    const std::wstring titles = L"Ведьмак 3: Дикая Охота — Ёлка…";
    for (const auto &row : rows) {
        INFO(row.name);
        const WinControl *control = nullptr;
        for (const auto &each : Native(row.form)->Controls())
            if (each->Name() == row.name)
                control = each.get();
        REQUIRE(control);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control->Handle(), WM_GETFONT, 0, 0));
        const std::wstring text = Widen(control->WindowText()) + titles;
        // The classic face where it draws all of it, else its twin.
        INFO("face: " << Narrow(FaceOf(font)));
        CHECK(DrawsAsAsked(font, row.height, row.bold, row.italic, text));
    }
}

// This case and those below run on the forms main made, so what one leaves in a list or edit is
// there for the next.
TEST_CASE("controls are where the layout puts them")
{
    ControlsAreWhereTheLayoutPutsThem(*Form1);
}

TEST_CASE("windows have their captions, places and sizes")
{
    WindowHasItsCaptionPlaceAndSize(*Form1, *Form2);
}

TEST_CASE("Tab goes through the controls in order")
{
    TabGoesThroughTheControlsInOrder(*Form1);
}

TEST_CASE("commands act on the lists")
{
    CommandsActOnTheLists(*Form1);
}

TEST_CASE("a refused entry shows the error and loses nothing")
{
    RefusedAppendShowsTheErrorAndLosesNothing(*Form1);
}

TEST_CASE("Enter clicks the focused button")
{
    EnterClicksTheFocusedButton(*theApplication, *Form1);
}

TEST_CASE("typing selects the next entry starting with it")
{
    TypingSelectsTheNextEntryStartingWithIt(*Form1);
}

TEST_CASE("a long list reaches every entry")
{
    ALongListReachesEveryEntry(*Form1);
}

TEST_CASE("screen readers see the lists and their entries")
{
    ScreenReadersSeeTheListsAndTheirEntries(*Form1);
}

TEST_CASE("a list a screen reader still holds after its window is gone says it is no longer there")
{
    ListBoxProvider *held = nullptr;
    IRawElementProviderSimple *row = nullptr;
    {
        TForm1 form;
        Fill(form.ListBox1, {"Doom"});
        held = &dynamic_cast<ListBoxProvider &>(Native(form.ListBox1)->Accessibility());
        held->AddRef();
        row = held->Row(0);
        REQUIRE(row != nullptr);
    }
    VARIANT value{};
    CHECK(held->GetPropertyValue(uia::kName, &value) == uia::kElementNotAvailable);
    IRawElementProviderFragment *found = nullptr;
    CHECK(held->Navigate(NavigateDirection_FirstChild, &found) == uia::kElementNotAvailable);
    CHECK(found == nullptr);
    CHECK(row->GetPropertyValue(uia::kName, &value) == uia::kElementNotAvailable);
    row->Release();
    held->Release();
}

TEST_CASE("every control has a name of its own")
{
    EveryControlHasANameOfItsOwn(*Form1);
}

TEST_CASE("a title cut off shows whole in its row's tooltip")
{
    ATitleCutOffShowsWholeInItsRowsToolTip(*Form1);
}

TEST_CASE("a row's tooltip window is made by the mouse's first move over its list")
{
    ARowsToolTipIsMadeByTheMouse(*Form1);
}

TEST_CASE("a title that just fits its row has no tooltip")
{
    ATitleJustFittingHasNoToolTip(*Form1);
}

TEST_CASE("a row shows the most of a title that fits, with an ellipsis")
{
    ARowShowsTheMostThatFits(*Form1);
}

TEST_CASE("a window moved to a monitor of another scale is laid out as at a start there, and back")
{
    AWindowMovedToAnotherScaleIsLaidOutAnew(Native(Form1)->Handle());
    AWindowMovedToAnotherScaleIsLaidOutAnew(Native(Form2)->Handle());
}

TEST_CASE("read me shows and hides")
{
    ReadMeShowsAndHides(*Form1, *Form2);
}

TEST_CASE("the warning names the folder the lists are in")
{
    WarningNamesTheFolderTheListsAreIn(*Form2);
}

TEST_CASE("pasted text is one line, or refused whole")
{
    PastedTextIsOneLineOrRefused(*Form1);
}

TEST_CASE("titles in any alphabet are drawn in letters in the lists")
{
    TitlesAreDrawnInLetters(*Form1);
}

TEST_CASE("titles in any alphabet are drawn in letters in the edit boxes")
{
    TitlesAreTypedInLetters(*Form1);
}

TEST_CASE("a row too long for the list is cut at its edge")
{
    ARowTooLongIsCutAtItsEdge(*Form1);
}

TEST_CASE("a label shows the text the program gives it")
{
    ALabelShowsTheTextTheProgramGivesIt(*Form1);
}

TEST_CASE("a label shows all of its text")
{
    LabelsShowAllOfTheirText(*Form1);
    Form2->ShowListFolder(ListFolderForDisplay(), ListFolder());
    Form2->Show();
    LabelsShowAllOfTheirText(*Form2);
    Form2->Hide();
}

TEST_CASE("Cyrillic typed and pasted into the edit boxes is drawn")
{
    CyrillicTypedAndPastedIsDrawn(*Form1);
}

int main(int argc, char *argv[])
{
    // Lives until main returns, so it outlasts the test run, and theApplication stays valid
    // throughout.
    TApplication application(argc, argv);
    theApplication = &application;
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    // Only the main form is shown. The read-me window must stay hidden, as the test of captions
    // and places expects.
    ShowMainForm(Native(Form1)->Handle(), TShowRequest::Normal);
    Pump();
    // Both forms have to exist by now, since the cases dereference Form1 and Form2. The exit code
    // is doctest's, nonzero if a check failed.
    return doctest::Context(argc, argv).run();
}
