/*
 * Sets up a plain-text label without margin or indent, so that the size SizeToText takes from the
 * font metrics needs no allowance for them.
 */
#include "platform/TLabel.h"

#include "platform/FontHeight.h"

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Text that looks like HTML is shown as it stands.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

void TLabel::SizeToText()
{
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.horizontalAdvance(text()), metrics.height());
}

bool TLabel::event(QEvent *event)
{
    ApplyFontHeightOnChange(this, event);
    return QLabel::event(event);
}
