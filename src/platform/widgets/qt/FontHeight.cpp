// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontHeight.h"

#include <QDynamicPropertyChangeEvent>
#include <QFontDatabase>
#include <QWidget>

namespace marvolin {

namespace {

const QString kClassicFamily = QStringLiteral("MS Sans Serif");

// The classic font where it is installed; else Liberation Sans, which has its
// metrics for our texts; else DejaVu Sans. Named outright rather than through
// Qt's font substitution, which matches every font of a substituted family
// twice (a millisecond or two of the program's start).
const QString &InstalledFamily()
{
    static const QString family = [] {
        for (const QString &candidate : {kClassicFamily, QStringLiteral("Liberation Sans")})
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

void UseInstalledFamily(QWidget *widget)
{
    QFont font = widget->font();
    // Only where the layout set the family: the rest inherit the fixed one.
    if (!(font.resolveMask() & QFont::FamiliesResolved) || font.families().value(0) != kClassicFamily ||
        InstalledFamily() == kClassicFamily)
        return;
    font.setFamilies({InstalledFamily()});
    widget->setFont(font);
}

} // namespace

void SetFontHeight(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void ApplyLayoutFontOnChange(QWidget *widget, QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        UseInstalledFamily(widget);
        return;
    }
    if (event->type() != QEvent::DynamicPropertyChange ||
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() != "FontHeight")
        return;
    if (const QVariant height = widget->property("FontHeight"); height.isValid())
        SetFontHeight(widget, -height.toInt());
}

} // namespace marvolin
