// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtEdit.h"

#include "rules/OneLine.h"

#include "widgets/ErrorBox.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <limits>
#include <utility>

namespace marvolin {

namespace {

// Shown once the box is done with the event that brought the text, never
// from inside its editing, and once for keys typed meanwhile.
void ReportTooLong(QObject *box)
{
    static bool pending = false;
    if (std::exchange(pending, true))
        return;
    QMetaObject::invokeMethod(
        box,
        [] {
            ShowErrorBox(QtEdit::TooLongMessage());
            pending = false;
        },
        Qt::QueuedConnection);
}

// A validator sees whatever is typed, pasted or dropped before the box takes
// it, and may rewrite or refuse it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override
    {
        if (input.size() > QtEdit::kMaxLength && OneLineText(input).size() > QtEdit::kMaxLength) {
            ReportTooLong(parent());
            return Invalid; // the box keeps what it had
        }
        const QString oneLine = OneLineText(input);
        if (oneLine != input) {
            position = std::min<int>(static_cast<int>(oneLine.size()),
                                     static_cast<int>(OneLineText(input.left(position)).size()));
            input = oneLine;
        }
        return Acceptable;
    }
};

} // namespace

QString OneLineText(const QString &text)
{
    const std::u16string oneLine = marvolin::OneLineText(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())));
    return QString::fromUtf16(oneLine.data(), static_cast<qsizetype>(oneLine.size()));
}

QtEdit::QtEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new OneLineValidator(this));
    // Qt's line edit would cut a longer paste at its maximum length without
    // a word; the checks here refuse it whole instead.
    setMaxLength(std::numeric_limits<int>::max());
}

void QtEdit::Paste(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!isReadOnly() && Fits(text))
        insert(text);
}

bool QtEdit::Fits(const QString &inserted)
{
    const qsizetype room = kMaxLength - (text().size() - selectedText().size());
    // Line breaks only ever shrink a text, so most texts need no rewriting to tell.
    if (inserted.size() <= room || OneLineText(inserted).size() <= room)
        return true;
    ReportTooLong(this);
    return false;
}

void QtEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void QtEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        Paste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void QtEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's Paste goes through the same check as Ctrl+V. (Qt connects
    // it by name, so only a disconnect by name finds it.)
    for (QAction *action : menu->actions())
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { Paste(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void QtEdit::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasText() && !Fits(event->mimeData()->text())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

std::string QtEdit::Text() const
{
    return text().toLocal8Bit().toStdString();
}

void QtEdit::SetText(const std::string &text)
{
    setText(QString::fromLocal8Bit(text));
}

} // namespace marvolin
