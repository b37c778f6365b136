// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignScaleEvent.h"
#include "rules/TypeAhead.h"
#include "widgets/TListBox.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPainter>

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
class QtListBox : public QAbstractScrollArea, public TListBox {
    Q_OBJECT
public:
    explicit QtListBox(QWidget *parent = nullptr);
    ~QtListBox() override;

    int ItemIndex() const override { return itemIndex_; }
    void SetItemIndex(int index) override;

    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    // The row at a viewport position, or -1.
    int RowAt(const QPoint &position) const;
    // A row's rectangle in viewport coordinates.
    QRect RowRect(int row) const;
    // The row's text as shown: the entry decoded from UTF-8 where it is
    // valid UTF-8, else (an old program's title) from the list's legacy code
    // page (ListStore::LegacyCodePage: the one decided for its file), at
    // most the bytes a row can show.
    QString DisplayText(int row) const;
    // As much of that as a row `width` pixels wide can show, and "…" where
    // the entry goes on beyond it.
    QString RowText(int row, int width) const;
    // Draws a row's text in `rect` as drawText with ElideRight would, and
    // shapes it once where it fits.
    static void DrawRowText(QPainter &painter, const QRect &rect, const QString &text);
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
    bool Appended() override;
    void Removed(int index) override;
    void Replaced() override;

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

    int itemIndex_ = -1;
    int caret_ = 0;
    TypeAhead typeAhead_;
    unsigned searchGeneration_ = 0; // tells a stale continuation
    QElapsedTimer lastSearchKey_;
    int itemHeight_ = kDesignTextHeight;
};

} // namespace marvolin
