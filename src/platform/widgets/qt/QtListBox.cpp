// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtListBox.h"

#include "base/Exception.h"
#include "rules/ShownText.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace marvolin {

namespace {
constexpr int kTextIndent = 2;
} // namespace

namespace {
// A typed character's forms at an entry's start, by Qt's case mapping.
TypedCharacter FormsOf(std::u16string_view text, int codePage)
{
    const QString character = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    const QString lower = character.toLower(), upper = character.toUpper();
    const auto view = [](const QString &text) {
        return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    };
    return TypedForms(view(lower), view(upper), codePage);
}
// The list's scroll bar, which takes no room while the list fits: shown
// from the start, so that the first long list only widens it (showing a
// widget asks the X server where the pointer is, and lays the box out again).
class ListScrollBar : public QScrollBar {
public:
    ListScrollBar() : QScrollBar(Qt::Vertical) {}
    QSize sizeHint() const override
    {
        QSize hint = QScrollBar::sizeHint();
        if (maximum() <= minimum())
            hint.setWidth(0);
        return hint;
    }

protected:
    void sliderChange(SliderChange change) override
    {
        QScrollBar::sliderChange(change);
        // Its box keeps the width it was given until told.
        if (change == SliderRangeChange && (maximum() > minimum()) != wide_) {
            wide_ = !wide_;
            updateGeometry();
        }
    }

private:
    bool wide_ = false;
};
} // namespace

QtListBox::QtListBox(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new ListScrollBar);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

QtListBox::~QtListBox() = default;

void QtListBox::SetItemIndex(int index)
{
    // A selection made otherwise ends a type-ahead search still going on.
    StopSearch();
    SelectRow(index);
}

// A search hit comes here directly, because SetItemIndex would stop the search. An index out of
// range clears the selection: with 5 entries, both 5 and -2 become -1.
void QtListBox::SelectRow(int index)
{
    if (index < -1 || index >= Count())
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    if (index >= 0) {
        // Not touched when the selection is cleared, so CaretRow can still tell where it last was.
        caret_ = index;
        ScrollTo(index);
    }
    viewport()->update();
    NotifySelection(index);
}

// Leaves itemIndex_ and caret_ alone, which is right only for an entry added after the existing
// ones.
bool QtListBox::Appended()
{
    ContentChanged();
    return true;
}

// With row 5 selected, removing row 2 moves selection and caret to 4. Removing row 5 itself clears
// the selection but leaves the caret at 5, on the entry that moved up.
void QtListBox::Removed(int index)
{
    // Like the classic list box: the selection goes with its entry.
    if (index == itemIndex_)
        itemIndex_ = -1;
    else if (index < itemIndex_)
        --itemIndex_;
    if (index < caret_)
        --caret_;
    ContentChanged();
}

void QtListBox::Replaced()
{
    itemIndex_ = -1;
    caret_ = 0;
    verticalScrollBar()->setValue(0);
    ContentChanged();
}

void QtListBox::SetItemHeight(int height)
{
    // VisibleRows and RowAt divide by the height, so it must not reach 0.
    itemHeight_ = std::max(1, height);
    UpdateScrollRange();
    viewport()->update();
}

// Counts whole rows, but at least one: a viewport 100 pixels high with rows of 13 gives 7.
int QtListBox::VisibleRows() const
{
    return std::max(1, viewport()->height() / itemHeight_);
}

void QtListBox::UpdateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    // The highest value puts the last entry on the last whole row: 100 entries with 7 visible give
    // 0 to 93. When all fit, the range is empty and the bar hides.
    bar->setRange(0, std::max(0, Count() - VisibleRows()));
    bar->setPageStep(VisibleRows());
}

// Scrolls no further than needed. With rows 10 to 16 in view, row 8 becomes the top one, while row
// 20 makes 14 the top and comes last.
void QtListBox::ScrollTo(int row)
{
    QScrollBar *bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + VisibleRows())
        bar->setValue(row - VisibleRows() + 1);
}

void QtListBox::ContentChanged()
{
    StopSearch(); // the entries it was to look at moved
    emit EntriesChanged();
    if (QAccessible::isActive()) {
        // One notice that the list changed, as Qt's own item views give;
        // rows are read on demand. (A reorder notice would make the AT-SPI
        // bridge announce every row, one D-Bus signal each: 85 s for a
        // million.)
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
    UpdateScrollRange();
    viewport()->update();
}

int QtListBox::RowAt(const QPoint &position) const
{
    // Division rounds towards zero, so without this test a position just above the viewport would
    // count as the top row.
    if (position.y() < 0)
        return -1;
    // Added as long long, so that a scroll value near the int limit cannot overflow before the
    // comparison with Count().
    const long long row = verticalScrollBar()->value() + static_cast<long long>(position.y() / itemHeight_);
    return row < Count() ? static_cast<int>(row) : -1;
}

QRect QtListBox::RowRect(int row) const
{
    return QRect(0, (row - verticalScrollBar()->value()) * itemHeight_, viewport()->width(), itemHeight_);
}

namespace {

// Qt's string of a text the rules made.
QString FromUtf16(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString QtListBox::DisplayText(int row) const
{
    // No further than a row can show: a huge entry is not scanned whole.
    return FromUtf16(ShownText(Shown(*store_, row, kMaxShownBytes).bytes, *store_));
}

QString QtListBox::RowText(int row, int width) const
{
    const ShownBytes shown = Shown(*store_, row, RowBytes(width));
    return FromUtf16(WithEllipsis(ShownText(shown.bytes, *store_), RowCharacters(width), shown.more));
}

void QtListBox::DrawRowText(QPainter &painter, const QRect &rect, const QString &text)
{
    // Laid out once: where it fits (most rows), what was shaped to measure
    // it is drawn, where drawText would shape it again. A title with a tab
    // or a line or paragraph separator (which drawText shows as spaces)
    // goes drawText's way.
    constexpr char16_t kSpacedOut[] = {u'\t', u'\n', 0x2028, 0x2029};
    const bool plain = std::none_of(text.begin(), text.end(), [&kSpacedOut](QChar c) {
        return std::find(std::begin(kSpacedOut), std::end(kSpacedOut), c.unicode()) != std::end(kSpacedOut);
    });
    QTextLayout layout(plain ? text : QString(), painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(0x01000000);
    layout.endLayout();
    if (!plain || !line.isValid() || line.naturalTextWidth() > rect.width()) {
        // A title cut off at the row's edge ends in "…", as item views show it.
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
        return;
    }
    const qreal height = line.ascent() + line.descent();
    layout.draw(&painter, QPointF(rect.x(), rect.y() + (rect.height() - height) / 2));
}

int QtListBox::CaretRow() const
{
    // The caret may lie past the end once the last entry is removed, hence the clamp. The inner
    // max keeps its upper bound from being -1 on an empty list, which gives row 0.
    return itemIndex_ >= 0 ? itemIndex_ : std::clamp(caret_, 0, std::max(0, Count() - 1));
}

void QtListBox::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int first = verticalScrollBar()->value();
    const int last = std::min(Count() - 1, first + event->rect().bottom() / itemHeight_);
    const QPalette &colours = palette();
    for (int row = first + event->rect().top() / itemHeight_; row <= last; ++row) {
        const QRect rect = RowRect(row);
        const bool selected = row == itemIndex_;
        if (selected)
            painter.fillRect(rect, colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = rect.adjusted(kTextIndent, 0, 0, 0);
        DrawRowText(painter, text, RowText(row, text.width()));
    }
    // The focus cue, on an empty list too (where its first row would be).
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = RowRect(CaretRow());
        focus.backgroundColor = colours.color(itemIndex_ >= 0 ? QPalette::Highlight : QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

int QtListBox::KeyboardSearch(const QString &typed)
{
    const bool quick = lastSearchKey_.isValid() && lastSearchKey_.elapsed() <= QApplication::keyboardInputInterval();
    lastSearchKey_.restart();
    StopSearch();
    typeAhead_.Key(
        std::u16string_view(reinterpret_cast<const char16_t *>(typed.utf16()), static_cast<std::size_t>(typed.size())),
        quick, itemIndex_, store_->Count(),
        [codePage = store_->LegacyCodePage()](std::u16string_view text) { return FormsOf(text, codePage); });
    return SearchOn();
}

int QtListBox::SearchOn()
{
    const long found = typeAhead_.Search(*store_);
    if (found >= 0) {
        SelectRow(static_cast<int>(found));
        return static_cast<int>(found);
    }
    // The rest after the events waiting, so that the window answers meanwhile.
    if (found == TypeAhead::kMore)
        QTimer::singleShot(0, this, [this, generation = searchGeneration_] {
            // Any StopSearch since this slice was queued has raised the number, so a slice queued
            // at 4 does nothing once it is 5.
            if (generation == searchGeneration_)
                SearchOn();
        });
    return -1;
}

void QtListBox::StopSearch()
{
    typeAhead_.Stop();
    ++searchGeneration_;
}

void QtListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click below the last entry gives -1, which SetItemIndex would take as clearing the
    // selection.
    if (const int row = RowAt(event->position().toPoint()); row >= 0)
        SetItemIndex(row);
}

void QtListBox::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging with the button held moves the selection, as in the classic list box.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    QPoint position = event->position().toPoint();
    // A pointer dragged outside counts as on the nearest edge. At the bottom that may be a partly
    // visible row, which ScrollTo then brings fully into view, so further moves scroll on.
    position.setY(std::clamp(position.y(), 0, viewport()->height() - 1));
    if (const int row = RowAt(position); row >= 0)
        SetItemIndex(row);
}

void QtListBox::keyPressEvent(QKeyEvent *event)
{
    if (Count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // This is -1 with nothing selected, so Down gives row 0. The cases may overshoot either end,
    // as the clamp at the bottom brings the row back.
    const int current = itemIndex_;
    int row;
    switch (event->key()) {
    case Qt::Key_Up:
        row = current < 0 ? 0 : current - 1;
        break;
    case Qt::Key_Down:
        row = current + 1;
        break;
    case Qt::Key_PageUp:
        row = std::max(0, current - VisibleRows() + 1);
        break;
    case Qt::Key_PageDown:
        // A page is one row less than what is visible: with 7 rows, from row 3 to row 9.
        row = current < 0 ? VisibleRows() - 1 : current + VisibleRows() - 1;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = Count() - 1;
        break;
    default:
        // Returns without reaching SetItemIndex, which would stop the search just begun. Ctrl and
        // Alt combinations go to the base class.
        if (const QString text = event->text(); !text.isEmpty() && text.at(0).isPrint() &&
                                                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            KeyboardSearch(text);
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    SetItemIndex(std::clamp(row, 0, Count() - 1));
}

void QtListBox::NotifySelection(int row)
{
    // A cleared selection is not announced, as there is no row to name.
    if (!QAccessible::isActive() || row < 0)
        return;
    QAccessibleEvent event(this, QAccessible::Selection);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
}

QString QtListBox::ToolTipText(int row) const
{
    // RowAt's -1 arrives here unchecked from viewportEvent.
    if (row < 0 || row >= Count())
        return {};
    const QString text = DisplayText(row);
    // Both tests are needed: DisplayText stops at kMaxShownBytes, so a text that measures short
    // enough may still be cut off.
    if (viewport()->fontMetrics().horizontalAdvance(text) <= viewport()->width() - kTextIndent &&
        !Shown(*store_, row, kMaxShownBytes).more)
        return {};
    return FromUtf16(WithEllipsis(
        std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())),
        kMaxToolTipCharacters, false));
}

bool QtListBox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int row = RowAt(help->pos());
        // The row's rectangle makes the tip vanish when the pointer leaves that row; a row without
        // a tip hides one still showing.
        if (const QString text = ToolTipText(row); !text.isEmpty())
            QToolTip::showText(help->globalPos(), text, viewport(), RowRect(row));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool QtListBox::event(QEvent *event)
{
    // TForm sends this to its direct children when it scales the layout; the row height has to
    // grow with the list's geometry.
    if (event->type() == DesignScaleEvent::EventType())
        SetItemHeight(static_cast<DesignScaleEvent *>(event)->Scale(itemHeight_));
    return QAbstractScrollArea::event(event);
}

void QtListBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A taller viewport shows more rows, which lowers the highest scroll value.
    UpdateScrollRange();
}

void QtListBox::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus cue is painted in the viewport according to hasFocus, so gaining or losing focus
    // needs a repaint.
    viewport()->update();
}

void QtListBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace marvolin
