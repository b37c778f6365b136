// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstClick.h"

#include "QtButton.h"
#include "QtListBox.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

#include <limits>

namespace marvolin {

namespace {

// The fractions of a pixel Qt tells apart in a glyph's place across.
constexpr int kFractions = 12;

// Latin and Cyrillic letters, digits and signs: most titles' letters.
QString CommonLetters()
{
    QString letters;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        letters += QChar(c);
    for (char16_t c = 0x401; c < 0x460; ++c)
        letters += QChar(c);
    letters += QStringLiteral("…«»—–№");
    return letters;
}

// The style makes a button's pressed look the first time it draws it, and
// keeps it: drawn here for each button, under the pointer, pressed and let
// go, with the focus or without, the window active or not (which the
// first click on a window the desktop did not activate changes).
void DrawPressedButtons(const QWidget &form)
{
    for (QtButton *button : form.findChildren<QtButton *>()) {
        QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QStyleOptionButton option;
        button->initStyleOption(&option);
        option.state |= QStyle::State_MouseOver;
        for (const bool down : {true, false})
            for (const bool focused : {true, false})
                for (const bool active : {true, false}) {
                    QStyleOptionButton drawn = option;
                    drawn.state.setFlag(QStyle::State_Sunken, down);
                    drawn.state.setFlag(QStyle::State_Raised, !down);
                    drawn.state.setFlag(QStyle::State_HasFocus, focused);
                    drawn.state.setFlag(QStyle::State_Active, active);
                    drawn.palette.setCurrentColorGroup(active ? QPalette::Active : QPalette::Inactive);
                    button->style()->drawControl(QStyle::CE_PushButton, &drawn, &painter, button);
                }
    }
}

// A scroll bar that tells how it would be drawn.
class DrawnScrollBar : public QScrollBar {
public:
    using QScrollBar::initStyleOption;
    using QScrollBar::QScrollBar;
};

// The style makes a scroll bar's pieces (their arrows, say) the first time
// it draws them in a window's state, and keeps them: drawn here as the
// list's own would be once a long list widens it, the window active or
// not (which the first click on a window the desktop did not activate
// changes).
void DrawScrollBar(const QtListBox &list)
{
    const int height = list.viewport()->height();
    DrawnScrollBar bar(Qt::Vertical);
    bar.setPalette(list.verticalScrollBar()->palette());
    bar.resize(bar.sizeHint().width(), height);
    bar.setRange(0, std::numeric_limits<int>::max() / 2);
    bar.setPageStep(height);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (const bool active : {false, true}) {
        QStyleOptionSlider option;
        bar.initStyleOption(&option);
        option.state.setFlag(QStyle::State_Active, active);
        option.palette.setCurrentColorGroup(active ? QPalette::Active : QPalette::Inactive);
        bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    }
}

// Each glyph is rasterised the first time it is drawn at a given fraction of
// a pixel, and kept. Rows put their letters wherever their advances fall
// across (Qt tells up to twelve fractions apart) and at one height in the
// row: drawn here the way rows draw them, shifted by each twelfth, in the
// formats the window's back buffer may have. Titles cut off at the row's
// edge go drawText's way, in the text's and the selection's colours.
void DrawGlyphs(const QtListBox &list)
{
    const QString letters = CommonLetters();
    const int rowHeight = list.ItemHeight();
    const QPalette &colours = list.palette();
    const QRect row(0, 0, QFontMetrics(list.font()).horizontalAdvance(letters) + 8, rowHeight);
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QImage image(row.width() + 1, rowHeight * 2, format);
        image.fill(colours.color(QPalette::Base));
        QPainter painter(&image);
        painter.setFont(list.font());
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText}) {
            painter.setPen(colours.color(role));
            painter.drawText(row.translated(0, role == QPalette::Text ? 0 : rowHeight),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, letters);
        }
        painter.setPen(colours.color(QPalette::Text));
        for (int twelfth = 0; twelfth < kFractions; ++twelfth) {
            painter.save();
            painter.translate(static_cast<qreal>(twelfth) / kFractions, 0);
            QtListBox::DrawRowText(painter, row, letters);
            painter.restore();
        }
    }
}

} // namespace

void PrepareFirstClick(const QWidget &form)
{
    DrawPressedButtons(form);
    if (const auto *list = form.findChild<const QtListBox *>()) {
        DrawScrollBar(*list);
        DrawGlyphs(*list);
    }
}

} // namespace marvolin
