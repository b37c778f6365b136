#include "TLabel.h"

#include "FontHeight.h"

#include <QEvent>

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

void TLabel::SizeToText()
{
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.horizontalAdvance(text()), metrics.height());
    sized_ = true;
}

bool TLabel::event(QEvent *event)
{
    ApplyFontHeightOnChange(this, event);
    if ((event->type() == QEvent::Show && !sized_) || (event->type() == QEvent::FontChange && sized_))
        SizeToText();
    return QLabel::event(event);
}
