#pragma once

#include "store/ListStore.h"
#include "store/PrefixMatch.h"
#include "DesignScaleEvent.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>

#include <climits>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>

namespace marvolin {

// A single-selection list box of text entries held as bytes, exactly as typed
// or read, and shown in the system's encoding.
//
// It draws its rows itself at a fixed row height: nothing is laid out per
// entry and only the rows on screen are decoded, so a list of a million
// entries costs no more to show or change than a short one.
class TListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent = nullptr);
    ~TListBox() override;

    int Count() const { return static_cast<int>(store_.Count()); }
    // The selected entry's index, or -1 when none is selected.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    std::string_view Item(int index) const
    {
        Q_ASSERT(index >= 0 && index < Count());
        return store_.At(static_cast<std::size_t>(index));
    }

    // Appends an entry; returns its index, or -1 when the list refuses it
    // (full, out of memory, or the entry holds a CR or LF).
    int AddString(std::string_view entry);
    // Appends an entry; raises EOutOfResources when the list refuses it.
    void Add(std::string_view entry);
    void DeleteString(int index);
    void ResetContent();

    // While redraw is off the list does not repaint; turning it on repaints.
    void SetRedraw(bool on);

    // The entries themselves, to be written out.
    const ListStore &Entries() const { return store_; }
    // Replaces all entries at once (a loaded list's), with one repaint and
    // one notice to screen readers.
    void Assign(ListStore entries);

    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    // The most entries the list takes (tests set it low to make it refuse).
    int MaxCount() const { return maxCount_; }
    void SetMaxCount(int maxCount) { maxCount_ = maxCount; }

    // The row at a viewport position, or -1.
    int RowAt(const QPoint &position) const;
    // A row's rectangle in viewport coordinates.
    QRect RowRect(int row) const;
    // The row's text as shown: the entry decoded from UTF-8 where it is
    // valid UTF-8, else from the legacy code page Windows uses for the
    // user's language (the old program's files), at most the bytes a row
    // can show.
    QString DisplayText(int row) const;
    // As much of that as a row `width` pixels wide can show, and "…" where
    // the entry goes on beyond it.
    QString RowText(int row, int width) const;
    // What a row's tooltip shows: its whole text where the row cuts it off
    // (up to a length a tooltip can show, "…" beyond), else nothing.
    QString ToolTipText(int row) const;
    // The row that has the keyboard's attention: the selected one, else
    // where the selection last was. A focused list draws its focus cue
    // there, as standard list boxes draw their caret.
    int CaretRow() const;

    // Selects the next entry, from the current one on and wrapping, whose
    // text starts with what was typed (any case); keys typed in quick
    // succession add to the text. Returns the row, or -1 when none matches
    // or, in a list of over half a million entries, none does among the
    // first half million searched: the search then goes on between events
    // until it finds one or has searched all, unless a key, a selection or
    // a change of the list comes first.
    int KeyboardSearch(const QString &typed);

signals:
    // Before screen readers are told of a change of the entries.
    void EntriesChanged();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int VisibleRows() const;
    void UpdateScrollRange();
    void ScrollTo(int row);
    void ContentChanged();
    void SelectRow(int index);
    void NotifySelection(int row);
    int SearchOn();
    void StopSearch();

    struct Search {
        std::unique_ptr<PrefixMatch> prefix; // none when no search goes on
        std::size_t next = 0;                // the entry to look at next
        std::size_t left = 0;                // entries not yet looked at
        unsigned generation = 0;             // tells a stale continuation
    };

    ListStore store_;
    int itemIndex_ = -1;
    int caret_ = 0;
    QString searched_;
    Search search_;
    QElapsedTimer lastSearchKey_;
    int itemHeight_ = kDesignTextHeight;
    int maxCount_ = INT_MAX;
    bool redraw_ = true;
};

} // namespace marvolin
