// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormWindow.h"

#include "widgets/BusyCursor.h"
#include "DesignScaleEvent.h"
#include "FirstClick.h"
#include "FontHeight.h"
#include "ListBoxAccessible.h"
#include "QtButton.h"
#include "QtEdit.h"
#include "QtLabel.h"
#include "QtListBox.h"
#include "ScreenPlace.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QImageReader>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace marvolin {

namespace {

// Every form shows the program's icon, the resource named MAINICON as on
// Windows (a PNG here). It is read as a PNG outright: left to guess, Qt's
// image reader would first load every image format plug-in to ask each one,
// some milliseconds of the program's start.
QIcon ProgramIcon()
{
    // An image, not a pixmap, outlives the application object.
    static const QImage image = [] {
        QImageReader reader(QStringLiteral(":/MAINICON"), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }();
    return QIcon(QPixmap::fromImage(image));
}

// Screen readers are told that a form is a window (a frame), not a filler.
QAccessibleInterface *FormFactory(const QString &className, QObject *object)
{
    if (auto *form = qobject_cast<FormWindow *>(object);
        form && className == QLatin1String(FormWindow::staticMetaObject.className()))
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

void RegisterFormAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(FormFactory);
        return true;
    }();
    (void)installed;
}

QList<QWidget *> WidgetsWithOwnFont(QWidget *form)
{
    QList<QWidget *> widgets{form};
    for (QWidget *child : form->findChildren<QWidget *>())
        if (child->property("FontHeight").isValid())
            widgets.append(child);
    return widgets;
}

// A control of the layout's kind, with its caption.
QWidget *NewControl(const TControlLayout &control, QWidget *form)
{
    switch (control.kind) {
    case TControlKind::Label: {
        auto *label = new QtLabel(form);
        label->setText(QString::fromUtf8(control.caption));
        return label;
    }
    case TControlKind::Edit:
        return new QtEdit(form);
    case TControlKind::Button: {
        auto *button = new QtButton(form);
        button->setText(QString::fromUtf8(control.caption));
        return button;
    }
    case TControlKind::ListBox:
        return new QtListBox(form);
    }
    return nullptr; // every kind is above
}

} // namespace

FormWindow::FormWindow(std::function<void()> aboutToShow)
    : QWidget(nullptr, Qt::Window), aboutToShow_(std::move(aboutToShow))
{
    RegisterFormAccessibility();
    RegisterListBoxAccessibility();
    // Only the form the application makes its main form ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(ProgramIcon());
    // The layout is fixed data: a right-to-left language (whose Qt
    // translation turns the application's direction) must not mirror it.
    setLayoutDirection(Qt::LeftToRight);
}

// Builds the form as Qt's uic would from the .ui file: each control with
// its name, place, font, colour, caption and names for screen readers, then
// the tab order.
void FormWindow::Build(const TFormLayout &layout)
{
    const auto classicFont = [](bool bold, bool italic) {
        QFont font;
        font.setFamilies({QString::fromUtf8(kClassicFace)});
        if (bold || italic) {
            font.setBold(bold);
            font.setItalic(italic);
        }
        return font;
    };
    setObjectName(QString::fromUtf8(layout.name));
    resize(layout.width, layout.height);
    setFont(classicFont(false, false));
    setProperty("FontHeight", layout.fontHeight);
    setProperty("Left", layout.left);
    setProperty("Top", layout.top);
    setWindowTitle(QString::fromUtf8(layout.caption));
    std::vector<std::pair<int, QWidget *>> tabbed;
    for (std::size_t i = 0; i < layout.count; ++i) {
        const TControlLayout &control = layout.controls[i];
        QWidget *widget = NewControl(control, this);
        widget->setObjectName(QString::fromUtf8(control.name));
        widget->setGeometry(control.left, control.top, control.width, control.height);
        if (control.fontHeight != 0) {
            widget->setFont(classicFont(control.bold, control.italic));
            widget->setProperty("FontHeight", control.fontHeight);
        }
        if (control.colour >= 0) {
            const QColor colour(control.colour & 0xFF, control.colour >> 8 & 0xFF, control.colour >> 16 & 0xFF);
            QPalette colours;
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                colours.setBrush(group, QPalette::WindowText, colour);
            widget->setPalette(colours);
        }
        if (*control.accessibleName)
            widget->setAccessibleName(QString::fromUtf8(control.accessibleName));
        if (*control.accessibleDescription)
            widget->setAccessibleDescription(QString::fromUtf8(control.accessibleDescription));
        if (control.tabOrder >= 0)
            tabbed.emplace_back(control.tabOrder, widget);
    }
    std::sort(tabbed.begin(), tabbed.end());
    for (std::size_t i = 1; i < tabbed.size(); ++i)
        QWidget::setTabOrder(tabbed[i - 1].second, tabbed[i].second);
}

TControl *FormWindow::FindControl(std::string_view name) const
{
    auto *widget = findChild<QWidget *>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                                        Qt::FindDirectChildrenOnly);
    return dynamic_cast<TControl *>(widget);
}

void FormWindow::Loaded()
{
    outerSize_ = size();
    ApplyDesignMetrics(logicalDpiY());
    MoveToStoredPlace();
}

void FormWindow::MoveToStoredPlace()
{
    // The stored place is in the screen's own pixels; Qt would scale it with
    // the layout on a high-density screen.
    const QPointF stored(property("Left").toInt(), property("Top").toInt());
    const QPoint place = (stored / screen()->devicePixelRatio()).toPoint();
    std::vector<QRect> monitors;
    for (const QScreen *monitor : QGuiApplication::screens())
        monitors.push_back(monitor->geometry());
    const QScreen *nearest = QGuiApplication::screenAt(place);
    move(
        StoredPlace(QRect(place, outerSize_), monitors, (nearest ? nearest : screen())->availableGeometry()).topLeft());
}

void FormWindow::ApplyDesignMetrics(int pixelsPerInch)
{
    marvolin::ApplyDesignMetrics(
        pixelsPerInch, {[this](int dotsPerInch) {
                            for (QWidget *widget : WidgetsWithOwnFont(this))
                                SetFontHeight(widget,
                                              ScaleInt(widget->font().pixelSize(), dotsPerInch, kDesignPixelsPerInch));
                        },
                        [this] { return fontMetrics().height(); },
                        [this](int textHeight) {
                            DesignScaleEvent scale(textHeight);
                            for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                                const QRect r = child->geometry();
                                child->setGeometry(scale.Scale(r.x()), scale.Scale(r.y()), scale.Scale(r.width()),
                                                   scale.Scale(r.height()));
                                QCoreApplication::sendEvent(child, &scale);
                            }
                            // The window grows with its controls, so none is cut off.
                            outerSize_ = QSize(scale.Scale(outerSize_.width()), scale.Scale(outerSize_.height()));
                            resize(outerSize_);
                        }});
}

void FormWindow::Show()
{
    if (isVisible())
        return;
    const QWidget *active = QApplication::activeWindow();
    if (active && active != this) {
        QScreen *target = active->screen();
        QScreen *current = QGuiApplication::screenAt(frameGeometry().center());
        if (!current)
            current = screen();
        if (target && current && target != current)
            move(MoveToMonitor(frameGeometry(), current->geometry(), target->geometry()).topLeft());
    }
    show();
    // A window shown on request becomes the active one, with the focus on
    // its first control, as the classic platform shows a form.
    raise();
    activateWindow();
}

void FormWindow::SetDescription(const std::string &text)
{
    setAccessibleDescription(QString::fromUtf8(text));
}

bool FormWindow::event(QEvent *event)
{
    ApplyLayoutFontOnChange(this, event);
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Paint:
        // Once the first window is on the screen, while the user looks at it.
        if (static bool prepared = false; !std::exchange(prepared, true))
            QTimer::singleShot(0, this, &BusyCursor::Prepare);
        if (!std::exchange(firstClickPrepared_, true))
            QTimer::singleShot(0, this, [this] { PrepareFirstClick(*this); });
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        FitFrameToOuterSize();
        break;
    default:
        break;
    }
    return handled;
}

void FormWindow::FitFrameToOuterSize()
{
    // The stored size is the outer one; once the system reports the frame,
    // the client area is what is left inside it.
    if (frameFitted_ || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return;
    frameFitted_ = true;
    // A frame so tall that a control would be cut off grows the window just
    // enough to show it.
    const QRect controls = childrenRect();
    resize((outerSize_ - frame).expandedTo(QSize(controls.right() + 1, controls.bottom() + 1)));
}

void FormWindow::showEvent(QShowEvent *event)
{
    // Not when the window system shows it again (restored from an icon).
    if (!event->spontaneous())
        aboutToShow_();
    QWidget::showEvent(event);
}

void FormWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closing the main form ends the program, whatever other forms are shown;
    // the application marks it with Qt's quit-on-close attribute.
    if (testAttribute(Qt::WA_QuitOnClose))
        QCoreApplication::exit(0);
}

} // namespace marvolin
