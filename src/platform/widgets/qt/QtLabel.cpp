// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtLabel.h"

#include "rules/Contrast.h"
#include "FontHeight.h"

#include <QApplication>

#include <QEvent>

namespace marvolin {

namespace {
// What a fitted text leaves free before the window's right edge.
constexpr int kRightMargin = 8;
} // namespace

QtLabel::QtLabel(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
}

void QtLabel::SizeToText()
{
    const QFontMetrics metrics = fontMetrics();
    resize(metrics.horizontalAdvance(text()), metrics.height());
    // From now on a font change measures the text again, and the first show no longer needs to.
    sized_ = true;
}

int QtLabel::Room() const
{
    // In a parent 400 wide, a label at x 16 has 400 - 16 - 8 = 376 pixels. The result is negative
    // for a label placed beyond the margin.
    return (parentWidget() ? parentWidget()->width() : width()) - x() - kRightMargin;
}

bool QtLabel::Fits(const std::string &text) const
{
    return fontMetrics().horizontalAdvance(QString::fromUtf8(text)) <= Room();
}

void QtLabel::SetText(const std::string &text)
{
    setText(QString::fromUtf8(text));
    // One not shown yet is measured as it is first shown.
    if (sized_)
        SizeToText();
}

void QtLabel::SetToolTip(const std::string &text)
{
    setToolTip(QString::fromUtf8(text));
    setAccessibleDescription(QString::fromUtf8(text));
}

void QtLabel::SetTextFitting(const std::string &elidable, const std::string &rest)
{
    const QFontMetrics metrics = fontMetrics();
    const QString tail = QString::fromUtf8(rest);
    // The tail's width is set aside first, so only the head is shortened.
    const QString head =
        metrics.elidedText(QString::fromUtf8(elidable), Qt::ElideMiddle, Room() - metrics.horizontalAdvance(tail));
    setText(head + tail);
    SizeToText();
}

void QtLabel::KeepReadable()
{
    if (!ownColour_.isValid())
        return;
    // The theme's, which a form takes (the form may not have taken a new one yet).
    const QColor background = QApplication::palette(parentWidget() ? parentWidget() : this).color(QPalette::Window);
    const auto colour = [](const QColor &c) { return TColour{c.red(), c.green(), c.blue()}; };
    // Judged from the label's own colour each time, not the one now shown, so that colour returns
    // once the background suits it again.
    const QColor wanted = ContrastRatio(colour(ownColour_), colour(background)) < kLeastContrast
                              ? QApplication::palette(this).color(QPalette::WindowText)
                              : ownColour_;
    // Setting a palette sends PaletteChange, which leads back here; without this comparison the
    // calls would not end.
    if (palette().color(QPalette::WindowText) != wanted) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, wanted);
        setPalette(colours);
    }
}

bool QtLabel::event(QEvent *event)
{
    ApplyLayoutFontOnChange(this, event);
    switch (event->type()) {
    // The colour is taken once: KeepReadable sets a palette too, and a later polish must not
    // mistake the theme's colour for the label's own.
    case QEvent::Polish:
        // The layout sets a colour of its own before the label is polished.
        if (!ownColour_.isValid() && testAttribute(Qt::WA_SetPalette))
            ownColour_ = palette().color(QPalette::WindowText);
        KeepReadable();
        break;
    case QEvent::ParentChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange: // the form's, passed on
    case QEvent::Show:
        KeepReadable();
        break;
    default:
        break;
    }
    if ((event->type() == QEvent::Show && !sized_) || (event->type() == QEvent::FontChange && sized_))
        SizeToText();
    return QLabel::event(event);
}

} // namespace marvolin
