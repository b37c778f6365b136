// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstLoad.h"

#include "QtListBox.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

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

// The style makes a scroll bar's pieces the first time it draws them, and
// keeps them.
void DrawScrollBar(const QtListBox &list)
{
    const int height = list.viewport()->height();
    QScrollBar bar(Qt::Vertical);
    bar.setPalette(list.palette());
    bar.resize(bar.sizeHint().width(), height);
    bar.setRange(0, std::numeric_limits<int>::max() / 2);
    bar.setPageStep(height);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    bar.render(&image);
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

void PrepareFirstLoad(const QtListBox &list)
{
    DrawScrollBar(list);
    DrawGlyphs(list);
}

} // namespace marvolin
