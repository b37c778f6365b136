/*
 * A plain-text label that resizes itself to its text and can shorten a text to fit inside its
 * parent.
 */
#include "TLabel.h"

#include "FontHeight.h"

#include <QEvent>

namespace {
// What a fitted text leaves free before the window's right edge.
constexpr int kRightMargin = 8;
} // namespace

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without margin and indent, the bare text measure in SizeToText is the whole size needed.
    setMargin(0);
    setIndent(0);
}

void TLabel::SizeToText()
{
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.horizontalAdvance(text()), metrics.height());
    sized_ = true;
}

int TLabel::Room() const
{
    // A label at x 20 in a parent 400 wide has 372 pixels, so it must be in place first.
    return (parentWidget() ? parentWidget()->width() : width()) - x() - kRightMargin;
}

bool TLabel::Fits(const std::string &text) const
{
    return fontMetrics().horizontalAdvance(QString::fromUtf8(text)) <= Room();
}

void TLabel::SetTextFitting(const std::string &elidable, const std::string &rest)
{
    const QFontMetrics metrics = fontMetrics();
    const QString tail = QString::fromUtf8(rest);
    // The tail is never shortened; the head gets what it leaves.
    const QString head =
        metrics.elidedText(QString::fromUtf8(elidable), Qt::ElideMiddle, Room() - metrics.horizontalAdvance(tail));
    setText(head + tail);
    SizeToText();
}

bool TLabel::event(QEvent *event)
{
    ApplyFontHeightOnChange(this, event);
    if ((event->type() == QEvent::Show && !sized_) || (event->type() == QEvent::FontChange && sized_))
        SizeToText();
    return QLabel::event(event);
}
