#include "TForm.h"

#include "BusyCursor.h"
#include "DesignScaleEvent.h"
#include "FontHeight.h"
#include "ListBoxAccessible.h"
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
    if (auto *form = qobject_cast<TForm *>(object);
        form && className == QLatin1String(TForm::staticMetaObject.className()))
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

// Whether some screen shows the whole rectangle.
bool OnSomeScreen(const QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen *screen) { return screen->geometry().contains(rect); });
}

QList<QWidget *> WidgetsWithOwnFont(QWidget *form)
{
    QList<QWidget *> widgets{form};
    for (QWidget *child : form->findChildren<QWidget *>())
        if (child->property("FontHeight").isValid())
            widgets.append(child);
    return widgets;
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window)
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

void TForm::Loaded()
{
    outerSize_ = size();
    ApplyDesignMetrics(logicalDpiY());
    MoveToStoredPlace();
}

void TForm::MoveToStoredPlace()
{
    // The stored place is in the screen's own pixels; Qt would scale it with
    // the layout on a high-density screen.
    const QPointF stored(property("Left").toInt(), property("Top").toInt());
    QPoint place = (stored / screen()->devicePixelRatio()).toPoint();
    const QRect outer(place, outerSize_);
    if (!OnSomeScreen(outer)) {
        const QScreen *nearest = QGuiApplication::screenAt(place);
        place = PullOntoScreen(outer, (nearest ? nearest : screen())->availableGeometry()).topLeft();
    }
    move(place);
}

void TForm::ApplyDesignMetrics(int pixelsPerInch)
{
    if (pixelsPerInch == kDesignPixelsPerInch)
        return;
    for (QWidget *widget : WidgetsWithOwnFont(this))
        SetFontHeight(widget, ScaleInt(widget->font().pixelSize(), pixelsPerInch, kDesignPixelsPerInch));

    const int textHeight = fontMetrics().height();
    if (textHeight != kDesignTextHeight) {
        DesignScaleEvent scale(textHeight);
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QRect r = child->geometry();
            child->setGeometry(scale.Scale(r.x()), scale.Scale(r.y()), scale.Scale(r.width()), scale.Scale(r.height()));
            QCoreApplication::sendEvent(child, &scale);
        }
        // The window grows with its controls, so none is cut off.
        outerSize_ = QSize(scale.Scale(outerSize_.width()), scale.Scale(outerSize_.height()));
        resize(outerSize_);
    }
}

void TForm::Show()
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

void TForm::SetDescription(const std::string &text)
{
    setAccessibleDescription(QString::fromUtf8(text));
}

bool TForm::event(QEvent *event)
{
    ApplyLayoutFontOnChange(this, event);
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Paint:
        // Once the first window is on the screen, while the user looks at it.
        if (static bool prepared = false; !std::exchange(prepared, true))
            QTimer::singleShot(0, this, &BusyCursor::Prepare);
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

void TForm::FitFrameToOuterSize()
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

void TForm::showEvent(QShowEvent *event)
{
    // Not when the window system shows it again (restored from an icon).
    if (!event->spontaneous())
        DoShow();
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Closing the main form ends the program, whatever other forms are shown;
    // the application marks it with Qt's quit-on-close attribute.
    if (testAttribute(Qt::WA_QuitOnClose))
        QCoreApplication::exit(0);
}

} // namespace marvolin
