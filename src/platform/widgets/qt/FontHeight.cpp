#include "FontHeight.h"

#include <QDynamicPropertyChangeEvent>
#include <QWidget>

void SetFontHeight(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void ApplyFontHeightOnChange(QWidget *widget, QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange ||
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() != "FontHeight")
        return;
    if (const QVariant height = widget->property("FontHeight"); height.isValid())
        SetFontHeight(widget, -height.toInt());
}
