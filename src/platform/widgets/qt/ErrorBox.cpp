// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ErrorBox.h"

#include "widgets/Title.h"
#include "rules/ErrorBoxText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace marvolin {

namespace {

// Brings a minimised box straight back: window managers that minimise
// dialogs whatever their hints say would otherwise leave the window it
// blocks with nothing to click.
class KeepShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::WindowStateChange && box->isMinimized())
            QMetaObject::invokeMethod(
                box,
                [box] {
                    box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
                    box->show();
                    box->activateWindow();
                },
                Qt::QueuedConnection);
        return false;
    }
};

} // namespace

void ShowErrorBox(const std::string &message)
{
    // A window holding the mouse would keep the box from getting clicks.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> active = QApplication::activeWindow();

    // Parented to the active window so that it opens on that window's monitor.
    QMessageBox box(QMessageBox::Critical, QString::fromLocal8Bit(ApplicationTitle()),
                    QString::fromLocal8Bit(ErrorBoxText(message)), QMessageBox::Ok, active);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // A minimised box would leave the window it blocks with nothing to click.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    KeepShown keepShown;
    box.installEventFilter(&keepShown);
    box.exec();

    if (active)
        active->activateWindow();
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace marvolin
