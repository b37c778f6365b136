// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include "Unit1.h"
#include "Native.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

using namespace marvolin;

namespace {

// Where the session gives the tests no runtime folder (CI, a console), one
// of their own, removed when they end: Qt would make one in /tmp, leave it
// there and warn of it.
struct RuntimeFolder {
    std::string path;
    pid_t maker = ::getpid(); // a forked child that exits leaves it be
    // Runs as a static object's constructor, before main makes the QApplication, so Qt finds the
    // variable already set.
    RuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR"))
            return;
        // mkdtemp overwrites the six X's in place, so it needs this writable copy; the folder it
        // makes is open to its owner alone.
        std::string name = (std::filesystem::temp_directory_path() / "marvolin-tests-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            return;
        path = name;
        ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeFolder()
    {
        // An empty path means the session's own folder is in use or none could be made, so nothing
        // is removed. The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path.empty() && ::getpid() == maker)
            std::filesystem::remove_all(path, ignored);
    }
} runtimeFolder;

} // namespace

// A modal box blocks the test that raised it, but its event loop still runs timers, which is how
// Check gets its turn.
ErrorBoxWatcher::ErrorBoxWatcher()
{
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &ErrorBoxWatcher::Check);
    timer_.start();
}

void ErrorBoxWatcher::Check()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    ShownBox shown;
    shown.title = box->windowTitle();
    shown.text = box->text();
    shown.icon = box->icon();
    shown.buttons = box->standardButtons();
    shown.buttonCount = static_cast<int>(box->buttons().size());
    shown.modality = box->windowModality();
    shown.flags = box->windowFlags();
    // Recorded before the box is closed, since its owner may destroy it once it returns.
    boxes.push_back(shown);
    // A box with no OK button is rejected instead, so its modal loop ends and the test goes on.
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->reject();
}

// The caller owns the form; Form1 only borrows it and is good for as long as the caller keeps it.
std::unique_ptr<TForm1> ShowMainWindow()
{
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    Native(form)->show();
    if (!QTest::qWaitForWindowExposed(Native(form)))
        return nullptr;
    return form;
}

QStringList ControlsInCreationOrder(const QWidget *window)
{
    QStringList names;
    // Qt appends children as they are made, but raising or lowering one reorders them; only direct
    // children are seen.
    for (const QObject *child : window->children())
        if (child->isWidgetType())
            names << child->objectName();
    return names;
}

void ClickRow(TListBox *list, int row)
{
    QTest::mouseClick(Native(list)->viewport(), Qt::LeftButton, {}, Native(list)->RowRect(row).center());
}

void Click(TButton *button)
{
    QTest::mouseClick(Native(button), Qt::LeftButton);
}

void Type(QWidget *widget, const QString &text)
{
    // QTest::keyClicks knows only ASCII; a key event carrying the text is
    // what the system sends for any other character.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void TypeAndAdd(TEdit *edit, const QString &text, TButton *add)
{
    Native(edit)->setFocus();
    Type(Native(edit), text);
    Click(add);
}

QString RunSelf(const QStringList &arguments, const QStringList &environment)
{
    QProcess child;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Only the first equals sign divides: "A=b=c" sets A to "b=c".
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    child.setProcessEnvironment(variables);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // After a failure, Seen finds no "what" it knows in this marker, so lookups give empty
    // strings.
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return QStringLiteral("<child failed>");
    return QString::fromUtf8(child.readAllStandardOutput());
}

void Say(const char *what, const QString &seen)
{
    std::printf("%s: %s\n", what, qPrintable(seen));
    // Standard output into a pipe is held in a buffer, which a crash would lose.
    std::fflush(stdout);
}

QMap<QString, QString> Seen(const QString &output)
{
    QMap<QString, QString> seen;
    // Splits at the first ": ", so "title: a: b" gives "a: b" under "title"; a repeated name keeps
    // its last value.
    for (const QString &line : output.split('\n', Qt::SkipEmptyParts))
        seen.insert(line.section(": ", 0, 0), line.section(": ", 1));
    return seen;
}
