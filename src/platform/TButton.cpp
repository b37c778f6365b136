/*
 * Leads mouse, Space and Enter clicks alike through the clicked signal to OnClick, which may be
 * left empty.
 */
#include "platform/TButton.h"

#include "platform/Guard.h"

#include <QKeyEvent>

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            RunGuarded([this] { OnClick(this); });
    });
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // A held key's repeats do not click again. The keypad's Enter carries KeypadModifier, so that
    // one is allowed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
