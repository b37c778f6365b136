// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtButton.h"

#include <QKeyEvent>

namespace marvolin {

QtButton::QtButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void QtButton::OnClick(std::function<void()> handler)
{
    QObject::connect(this, &QPushButton::clicked, this, std::move(handler));
}

void QtButton::keyPressEvent(QKeyEvent *event)
{
    // Enter clicks the focused button; no button is the window's default
    // button, so Enter elsewhere clicks none.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace marvolin
