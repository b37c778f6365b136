// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstLoad.h"

#include "QtListBox.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <limits>

namespace marvolin {

namespace {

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
// a pixel, and kept. Rows draw their letters at every quarter pixel across
// (where their advances fall) and at one height in the row: drawn here the
// way rows draw them, shifted by each quarter, in the formats the window's
// back buffer may have, in both the text's and the selection's colours.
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
            const QRect place = row.translated(0, role == QPalette::Text ? 0 : rowHeight);
            // A title cut off at the row's edge goes drawText's way.
            painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, letters);
            for (const qreal quarter : {0.0, 0.25, 0.5, 0.75}) {
                painter.save();
                painter.translate(quarter, 0);
                QtListBox::DrawRowText(painter, place, letters);
                painter.restore();
            }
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
