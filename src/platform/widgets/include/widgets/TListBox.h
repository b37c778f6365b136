// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ListStore.h"
#include "widgets/TObject.h"

#include <climits>
#include <string_view>

namespace marvolin {

// A single-selection list box of text entries held as bytes, exactly as
// typed or read: the operations of the classic list box. It shows a store it
// is given (a document's), or one of its own until it is given one. Each
// back end draws only the rows on screen, straight from the store, so that
// a million entries cost no more to show or change than a few.
class TListBox : public TControl {
public:
    // Shows these entries from now on, all of them replaced at once, as
    // Assign does; the store must outlive the list box, or be taken back
    // with ShowOwn, which shows the list box's own (empty) store again.
    void Show(ListStore &entries);
    void ShowOwn() { Show(own_); }

    int Count() const { return static_cast<int>(store_->Count()); }
    // The selected entry's index, or -1 when none is selected.
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    std::string_view Item(int index) const { return store_->At(static_cast<std::size_t>(index)); }

    // Appends an entry; returns its index, or -1 when the list refuses it
    // (full, out of memory, or the entry holds a CR or LF).
    int AddString(std::string_view entry);
    // Appends an entry; raises EOutOfResources when the list refuses it.
    void Add(std::string_view entry);
    void DeleteString(int index);
    void ResetContent() { Assign(ListStore()); }

    // The entries themselves, to be written out.
    const ListStore &Entries() const { return *store_; }
    // Replaces all entries at once (a loaded list's), with one repaint and
    // one notice to screen readers.
    void Assign(ListStore entries);

    // The most entries the list takes (tests set it low to make it refuse).
    int MaxCount() const { return maxCount_; }
    void SetMaxCount(int maxCount) { maxCount_ = maxCount; }

protected:
    // What the back end does once the store has changed: an entry appended
    // at the end (false when the control refuses it), the entry that was at
    // an index removed, all entries replaced.
    virtual bool Appended() = 0;
    virtual void Removed(int index) = 0;
    virtual void Replaced() = 0;

    ListStore own_;            // the entries shown until it is given a store
    ListStore *store_ = &own_; // the entries it shows
    int maxCount_ = INT_MAX;
};

} // namespace marvolin
