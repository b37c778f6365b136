// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/DesignMetrics.h"
#include "WinControl.h"
#include "rules/TypeAhead.h"
#include "widgets/TListBox.h"

#include <climits>
#include <memory>
#include <string>
#include <string_view>

namespace marvolin {

// What a list box tells whoever answers screen readers for it (on Windows
// its UI Automation provider), which may outlive the list: the list box
// knows it by this alone.
class ListBoxAccessibility {
public:
    // Tells listening clients that the rows changed, or which one is selected.
    virtual void ListChanged() = 0;
    virtual void SelectionChanged(int row) = 0;
    // Answers WM_GETOBJECT for the list's window.
    virtual LRESULT Answer(HWND window, WPARAM wParam, LPARAM lParam) = 0;
    // The list is gone: it answers for it no more, and the list lets go of it.
    virtual void ListGone() = 0;

protected:
    ~ListBoxAccessibility() = default;
};

// A single-selection list box of text entries held as bytes, exactly as
// typed or read: the system's LISTBOX with no data of its own
// (LBS_NODATA | LBS_OWNERDRAWFIXED), drawing only the rows on screen from
// the store, so that a million entries cost no more to show or change than
// a few. It keeps what a list box gives: selection by mouse and keys, the
// focus cue, type-ahead, a scroll thumb that reaches every entry, and names
// for screen readers (a UI Automation provider, made by whoever makes the
// list, as a no-data list box has no row names to give).
class WinListBox : public TListBox, public WinControl {
public:
    // Makes what answers screen readers for a list, the first time one asks.
    using MakeAccessibility = ListBoxAccessibility *(*)(WinListBox &list);

    explicit WinListBox(MakeAccessibility makeAccessibility);
    ~WinListBox() override;

    int ItemIndex() const override;
    void SetItemIndex(int index) override;

    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    int TopIndex() const;

    // The row's text as shown: the entry decoded from UTF-8 where it is
    // valid UTF-8, else (an old program's title) from the list's legacy code
    // page (ListStore::LegacyCodePage: the one decided for its file), at
    // most the bytes a row can show.
    std::wstring DisplayText(int row) const;
    // As much of that as a row `width` pixels wide can show, and "…" where
    // the entry goes on beyond it.
    std::wstring RowText(int row, int width) const;
    // What a row's tooltip shows: its whole text where the row cuts it off
    // (up to a length a tooltip can show, "…" beyond), else nothing.
    std::wstring ToolTipText(int row) const;
    // The width a row's text has, in pixels.
    int RowRoom() const;
    // The tooltip control that shows it, over the row under the mouse (made
    // when the mouse first moves over the list, or here).
    HWND ToolTip();
    bool HasToolTip() const { return tip_ != nullptr; }

    // Selects the next entry, from the current one on and wrapping, whose
    // text starts with what was typed (any case); keys typed in quick
    // succession add to the text. Returns the row, or -1 when none matches.
    int KeyboardSearch(std::wstring_view typed);

    // What screen readers ask (through WM_GETOBJECT) for this list.
    ListBoxAccessibility &Accessibility();

protected:
    bool Appended() override;
    void Removed(int index) override;
    void Replaced() override;
    void Create(HWND form, const TControlLayout &layout, HFONT font, int id) override;
    LRESULT FromForm(UINT message, WPARAM wParam, LPARAM lParam, bool &handled) override;
    void Scaled(int textHeight) override;

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    void Draw(const DRAWITEMSTRUCT &item) const;
    void MouseOverRow(WPARAM keys, LPARAM position);
    void Changed();
    int SearchOn();
    void StopSearch();

    HWND tip_ = nullptr;
    int tipRow_ = -1;      // the row the tooltip is over
    std::wstring tipText_; // what it shows, kept while it shows it
    int itemHeight_ = kDesignTextHeight;
    TypeAhead typeAhead_;
    WPARAM searchGeneration_ = 0; // tells a stale continuation
    DWORD lastSearchKey_ = 0;
    MakeAccessibility makeAccessibility_;
    ListBoxAccessibility *accessibility_ = nullptr; // screen readers may hold it longer
};

} // namespace marvolin
