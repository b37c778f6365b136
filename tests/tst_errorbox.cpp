// SPDX-License-Identifier: GPL-3.0-or-later
// The error box: every failure that escapes a command is shown in it, and the
// program goes on.
#include "TestSupport.h"

#include "Native.h"
#include "Unit1.h"
#include "base/Exception.h"
#include "widgets/ErrorBox.h"
#include "widgets/TApplication.h"

#include <QTest>

#include <memory>
#include <new>

using namespace marvolin;

// The kinds of failure a command can raise.
enum class Failure { Platform, Standard, OutOfMemory, Unknown };
// Registers the enum with Qt's meta-type system, which the "kind" column needs: QtTest passes
// table values through it between addColumn, newRow and QFETCH.
Q_DECLARE_METATYPE(Failure)

namespace {
// An object whose event handler fails, to reach the message loop's backstop.
class FailingReceiver : public QObject {
public:
    bool event(QEvent *event) override
    {
        // Only the posted User event fails; other events keep QObject's own handling.
        if (event->type() == QEvent::User)
            throw EWriteError("Stream write error");
        return QObject::event(event);
    }
};
} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failingCommandShowsTheBoxAndTheProgramGoesOn();
    void anyFailureIsShown_data();
    void anyFailureIsShown();
    void focusReturnsAndMouseCaptureIsReleased();
    void failureOutsideACommandReachesTheBoxToo();

private:
    std::unique_ptr<TForm1> form;
};

void TestErrorBox::init()
{
    // QtTest calls init before each test function and each data row, so a lowered entry limit or a
    // mouse grab never meets the next test's window.
    form = ShowMainWindow();
    QVERIFY(form);
}

void TestErrorBox::cleanup()
{
    form.reset();
}

void TestErrorBox::failingCommandShowsTheBoxAndTheProgramGoesOn()
{
    // A limit of zero makes the list refuse its first entry, so the click on Button2 fails inside
    // a real command.
    form->ListBox2->SetMaxCount(0);
    Native(form->Edit2)->setText("Doom");
    // Made before the click, because the box comes and goes while Click runs.
    ErrorBoxWatcher watcher;

    Click(form->Button2);

    // QCOMPARE returns from the test on a mismatch, so boxes[0] is never read from an empty list.
    QCOMPARE(watcher.boxes.size(), 1u);
    const ShownBox &box = watcher.boxes[0];
    QCOMPARE(box.text, "Unable to insert a line.");
    QCOMPARE(box.title, "tst_errorbox"); // the title rule, from this program's file name
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.buttonCount, 1);
    QCOMPARE(box.modality, Qt::ApplicationModal);
    // Nothing to minimise it with, which would leave the main window blocked
    // with nothing to click, nor to maximise it with.
    QVERIFY(box.flags & Qt::CustomizeWindowHint);
    QVERIFY(box.flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(box.flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(box.flags & Qt::WindowMaximizeButtonHint));

    // ListBox1 kept its own limit, so an entry going in here shows that commands still work after
    // the failure.
    TypeAndAdd(form->Edit1, "Quake", form->Button1);
    QCOMPARE(form->ListBox1->Count(), 1);
    QVERIFY(Native(form)->isVisible());
}

void TestErrorBox::anyFailureIsShown_data()
{
    QTest::addColumn<Failure>("kind");
    QTest::addColumn<QString>("shown");
    // This text already ends in a full stop and gains no second one, while
    // "vector::_M_range_check" in the next row is shown with one added.
    QTest::newRow("platform failure ending in a full stop") << Failure::Platform << "Cannot open file \"x\". Gone.";
    QTest::newRow("standard failure") << Failure::Standard << "vector::_M_range_check.";
    QTest::newRow("out of memory") << Failure::OutOfMemory << "Out of memory.";
    QTest::newRow("anything else") << Failure::Unknown << "Unknown failure.";
}

void TestErrorBox::anyFailureIsShown()
{
    QFETCH(Failure, kind);
    QFETCH(QString, shown);
    ErrorBoxWatcher watcher;
    RunGuarded([kind] {
        switch (kind) {
        case Failure::Platform:
            throw EFOpenError("Cannot open file \"x\". Gone.");
        case Failure::Standard:
            throw std::out_of_range("vector::_M_range_check");
        case Failure::OutOfMemory:
            throw std::bad_alloc();
        case Failure::Unknown:
            // An int carries no message and is no std::exception, so the box can only fall back on
            // a general text.
            throw 42;
        }
    });
    QCOMPARE(watcher.boxes.size(), 1u);
    QCOMPARE(watcher.boxes[0].text, shown);
}

void TestErrorBox::focusReturnsAndMouseCaptureIsReleased()
{
    Native(form->Edit2)->setFocus();
    // Focus arrives through window system events, so the check retries instead of looking once.
    QTRY_VERIFY(Native(form->Edit2)->hasFocus());
    // The grab is on a different widget from the focus, so the two are checked separately: one
    // must end, the other must return.
    Native(form->ListBox1)->grabMouse();
    QCOMPARE(QWidget::mouseGrabber(), Native(form->ListBox1));
    ErrorBoxWatcher watcher;
    RunGuarded([] { throw EOutOfResources("Unable to insert a line"); });
    QCOMPARE(watcher.boxes.size(), 1u);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QTRY_VERIFY(Native(form->Edit2)->hasFocus());
}

void TestErrorBox::failureOutsideACommandReachesTheBoxToo()
{
    FailingReceiver receiver;
    ErrorBoxWatcher watcher;
    // The queue owns the event. It is delivered only when QTRY_COMPARE runs the event loop, so the
    // exception leaves from event dispatch and not from a guarded command.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTRY_COMPARE(watcher.boxes.size(), 1u);
    QCOMPARE(watcher.boxes[0].text, "Stream write error.");
}

int main(int argc, char *argv[])
{
    // A Russian-speaking user's session.
    qputenv("LC_ALL", "ru_RU.UTF-8");
    // Set before the application object exists, since Qt reads the locale as it starts. The texts
    // expected above are English even in this session.
    qputenv("LANGUAGE", "ru");
    TApplication application(argc, argv);
    TestErrorBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorbox.moc"
