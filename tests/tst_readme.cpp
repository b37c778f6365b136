// SPDX-License-Identifier: GPL-3.0-or-later
// The read-me window: its layout, and showing and hiding it from the main
// window.
#include "TestSupport.h"

#include "Native.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ListFiles.h"

#include <QScreen>
#include <QTemporaryFile>
#include <QAccessible>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace marvolin;

using Entries = std::vector<std::string>;

// Opens the read-me form from the real main form and compares what Qt reports with the layout's
// own numbers. Qt Test calls init and cleanup around every data row, so no form outlives its row;
// the forms are owned by the two unique_ptr members, while Form2 is a plain second pointer to the
// same object. Most tests open the window by clicking Button9 and wait for exposure before looking
// at it. Expected places are exact pixels, which rests on the two monitors that main configures
// before the application exists. The palette and the environment belong to the whole process, so
// the tests that change them put them back.
class TestReadMe : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void labelsReadAsTheLayoutSays_data();
    void labelsReadAsTheLayoutSays();
    void windowAndButtonAreWhereTheLayoutPutsThem();
    void startsHiddenAndReadMeShowsIt();
    void readMeWhileShownDoesNothing();
    void hidesByItsButtonAndByClosingAndComesBackInPlace_data();
    void hidesByItsButtonAndByClosingAndComesBackInPlace();
    void opensOnTheMonitorOfTheActiveWindow_data();
    void opensOnTheMonitorOfTheActiveWindow();
    void mainWindowWorksWhileItIsShown();
    void screenReadersTellItsExitFromTheProgramsExit();
    void fixedColoursStayReadableOnADarkTheme();
    void warningNamesTheFolderTheListsAreIn_data();
    void warningNamesTheFolderTheListsAreIn();

private:
    std::unique_ptr<TForm1> main;
    std::unique_ptr<TForm2> readMe;
};

void TestReadMe::init()
{
    main = ShowMainWindow();
    QVERIFY(main);
    readMe = std::make_unique<TForm2>();
    // The fixture hands the form over through this global alone, so it must be set before a test
    // clicks Button9.
    Form2 = readMe.get();
}

void TestReadMe::cleanup()
{
    // The globals are cleared before the forms are destroyed, so they never point at a deleted
    // form.
    Form2 = nullptr;
    Form1 = nullptr;
    readMe.reset();
    main.reset();
}

void TestReadMe::labelsReadAsTheLayoutSays_data()
{
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("colour");
    // The theme's own text colour is looked up rather than written as a number, because Label2,
    // Label3 and Label8 follow the theme.
    const QColor text = QPalette().color(QPalette::WindowText);
    const QColor red(255, 0, 0);
    // The row name does double duty: it labels the row in the test report and is the object name
    // by which the test finds the label.
    const auto row = [](const char *name, QPoint place, const char *caption, int height, bool italic, QColor colour) {
        QTest::newRow(name) << place << QString(caption) << height << italic << colour;
    };
    // The trailing space belongs to the caption. It counts in the width the test computes from
    // this text.
    row("Label1", {32, 8}, "Программа создана специально для геймеров или ", 19, true, Qt::black);
    row("Label2", {32, 40}, "людей играющих в игры,которые хотят запомнить", 19, true, text);
    row("Label3", {32, 72}, "какие игры прошли,а какие только проходятся.", 19, true, text);
    row("Label4", {40, 136}, "Внимание!", 24, true, red);
    row("Label5", {40, 168}, "Введеные данные сохраняются в папку", 24, true, red);
    // This is the caption as laid out. It holds here because this test never calls ShowListFolder,
    // which replaces the line.
    row("Label6", {40, 200}, "C:\\Windows так что если увидите файлы", 24, true, red);
    row("Label7", {40, 232}, "database1.txt и database2.txt не пугайтесь", 24, true, red);
    row("Label8", {0, 344}, "Создано командой Marvolin", 19, false, text);
}

void TestReadMe::labelsReadAsTheLayoutSays()
{
    QFETCH(QPoint, place);
    QFETCH(QString, text);
    QFETCH(int, height);
    QFETCH(bool, italic);
    QFETCH(QColor, colour);
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    // A null result means that no QtLabel child bears the row's name; the check below stops the
    // test before the pointer is used.
    auto *label = Native(readMe)->findChild<QtLabel *>(QTest::currentDataTag());
    QVERIFY(label);
    QCOMPARE(label->pos(), place);
    QCOMPARE(label->text(), text);
    // QFontInfo tells which font was really matched, while font() repeats only what was asked for.
    // A machine without the font fails here instead of through puzzling widths below.
    QCOMPARE(QFontInfo(label->font()).family(), "Liberation Sans");
    QCOMPARE(label->font().pixelSize(), height);
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().italic(), italic);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(text), metrics.height()));
    // Every line fits inside the window.
    QVERIFY(label->geometry().right() < Native(readMe)->width());
}

void TestReadMe::windowAndButtonAreWhereTheLayoutPutsThem()
{
    QCOMPARE(Native(readMe)->windowTitle(), "Read me!");
    QCOMPARE(Native(readMe)->OuterSize(), QSize(587, 407));
    // QIcon has no comparison of its own, so both icons are rendered at 48 pixels and compared as
    // images.
    QCOMPARE(Native(readMe)->windowIcon().pixmap(48).toImage(), Native(main)->windowIcon().pixmap(48).toImage());
    QCOMPARE(Native(readMe)->windowIcon().availableSizes(), QList<QSize>({QSize(48, 48)}));
    QCOMPARE(Native(readMe)->font().pixelSize(), 11);
    QCOMPARE(Native(readMe->Button1)->geometry(), QRect(200, 272, 193, 49));
    QCOMPARE(Native(readMe->Button1)->text(), "Выход");
    // Qt can let Enter press a default button, and autoDefault can turn a focused button into one,
    // so both flags have to be off.
    QVERIFY(!Native(readMe->Button1)->isDefault() && !Native(readMe->Button1)->autoDefault());
    // Creation order matters because Qt derives the default tab order and the stacking of siblings
    // from it.
    QCOMPARE(ControlsInCreationOrder(Native(readMe)),
             QStringList({"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8", "Button1"}));
}

void TestReadMe::startsHiddenAndReadMeShowsIt()
{
    QVERIFY(!Native(readMe)->isVisible());
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    // The stored place is used unchanged: 226 + 587 = 813 and 170 + 407 = 577 both lie within the
    // left monitor's 1280 x 1024.
    QCOMPARE(Native(readMe)->frameGeometry(), QRect(226, 170, 587, 407));
    QVERIFY(Native(main)->isVisible());
    // It becomes the active window, with the focus on its "Выход", and a
    // screen reader is told what it says.
    QTRY_COMPARE(QApplication::activeWindow(), Native(readMe));
    // Activation and focus arrive through the event loop, hence the retrying comparisons.
    QTRY_COMPARE(QApplication::focusWidget(), Native(readMe->Button1));
    // The description joins the captions into running text with single spaces, even after Label1,
    // which already ends in one. It stops at Label7, so the credit in Label8 is left out.
    const QString description = QAccessible::queryAccessibleInterface(Native(readMe))->text(QAccessible::Description);
    QVERIFY2(description.startsWith("Программа создана специально для геймеров или людей играющих в игры") &&
                 description.contains("Внимание! Введеные данные сохраняются в папку") &&
                 description.endsWith("database1.txt и database2.txt не пугайтесь"),
             qPrintable(description));
}

void TestReadMe::readMeWhileShownDoesNothing()
{
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    // The main window is made active first; otherwise the second click could bring the read-me
    // window forward unnoticed.
    Native(main)->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), Native(main));
    Click(main->Button9);
    // Any activation the click had queued is delivered here, before the comparison.
    QApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), Native(main)); // not brought forward
}

void TestReadMe::hidesByItsButtonAndByClosingAndComesBackInPlace_data()
{
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("its Выход button") << false;
    QTest::newRow("closing the window") << true;
}

void TestReadMe::hidesByItsButtonAndByClosingAndComesBackInPlace()
{
    QFETCH(bool, byClosing);
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    // A place other than the stored 226,170, so that reopening at the stored place would fail the
    // last comparison.
    Native(readMe)->move(300, 250);
    const QRect place = Native(readMe)->frameGeometry();
    // QPointer turns null when its widget is deleted, so it can be tested after the window is
    // closed, where a plain pointer could dangle.
    QPointer<QWidget> window = Native(readMe);

    if (byClosing)
        Native(readMe)->close();
    else
        Click(readMe->Button1);

    QVERIFY(window);
    QVERIFY(!Native(readMe)->isVisible());
    QVERIFY(Native(main)->isVisible());
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    QCOMPARE(Native(readMe)->frameGeometry(), place);
}

void TestReadMe::opensOnTheMonitorOfTheActiveWindow_data()
{
    QTest::addColumn<QPoint>("placeOnLeftMonitor");
    QTest::addColumn<QPoint>("placeOnRightMonitor");
    // The offset within the left monitor carries over to the right one, whose left edge is at x =
    // 1280.
    QTest::newRow("same offset") << QPoint(226, 170) << QPoint(1280 + 226, 170);
    // Carried over, the window would start at 2180,500 and end at 2767,907, past the right
    // monitor's 2304 and 768. Pulled back it starts at 1717,361.
    QTest::newRow("pulled back left and up") << QPoint(900, 500) << QPoint(1280 + 1024 - 587, 768 - 407);
}

void TestReadMe::opensOnTheMonitorOfTheActiveWindow()
{
    QFETCH(QPoint, placeOnLeftMonitor);
    QFETCH(QPoint, placeOnRightMonitor);
    // Two monitors side by side (see main): the main window is on the right one.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    Native(readMe)->move(placeOnLeftMonitor);
    Native(main)->move(1400, 100);
    Native(main)->activateWindow();
    // Both conditions must hold before the click, since the active window's monitor decides where
    // the read-me window opens.
    QTRY_COMPARE(Native(main)->screen(), QGuiApplication::screens().at(1));
    QTRY_COMPARE(QApplication::activeWindow(), Native(main));

    Click(main->Button9);

    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    QCOMPARE(Native(readMe)->frameGeometry(), QRect(placeOnRightMonitor, QSize(587, 407)));
    QCOMPARE(Native(readMe)->screen(), QGuiApplication::screens().at(1));
}

void TestReadMe::mainWindowWorksWhileItIsShown()
{
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    // "Doom" is added to the first list, selected as row 0 and moved to the second. This works
    // only if the read-me window does not block input to the main one.
    TypeAndAdd(main->Edit1, "Doom", main->Button1);
    ClickRow(main->ListBox1, 0);
    Click(main->Button3);
    QCOMPARE(ListEntries(main->ListBox2), (Entries{"Doom"}));
    QVERIFY(Native(readMe)->isVisible());
}

void TestReadMe::screenReadersTellItsExitFromTheProgramsExit()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(Native(readMe));
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), "Read me!");
    // The button's face says only "Выход", so its accessible name has to say which window it
    // closes.
    const QString exit = QAccessible::queryAccessibleInterface(Native(readMe->Button1))->text(QAccessible::Name);
    QCOMPARE(exit, "Выход: закрыть окно «Read me!»");
    QVERIFY(exit != QAccessible::queryAccessibleInterface(Native(main->Button5))->text(QAccessible::Name));
}

void TestReadMe::fixedColoursStayReadableOnADarkTheme()
{
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));
    // Kept for the end of the test: the palette is application-wide, and other tests expect the
    // light one.
    const QPalette light = QApplication::palette();
    const QColor black(0, 0, 0), red(255, 0, 0);
    QCOMPARE(Native(readMe->Label1)->palette().color(QPalette::WindowText), black);

    // A dark scheme: the black first line would be black on near-black.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    QApplication::setPalette(dark);
    QTRY_COMPARE(Native(readMe->Label1)->palette().color(QPalette::WindowText), QColor(0xe0, 0xe0, 0xe0));
    QCOMPARE(Native(readMe->Label4)->palette().color(QPalette::WindowText), red); // red stands out enough
    // The palette tells only which colour is meant, so the label is also rendered and its pixels
    // searched. The background is grey 45 and the text 224, so a pixel above 0xa0, which is 160,
    // must come from the lettering.
    const QImage drawn = Native(readMe->Label1)->grab().toImage();
    bool light_pixels = false;
    for (int y = 0; y < drawn.height() && !light_pixels; ++y)
        for (int x = 0; x < drawn.width() && !light_pixels; ++x)
            light_pixels = qGray(drawn.pixel(x, y)) > 0xa0;
    QVERIFY2(light_pixels, "the first line is drawn in the theme's light text colour");

    // The classic light face: as the layout says.
    QApplication::setPalette(light);
    QTRY_COMPARE(Native(readMe->Label1)->palette().color(QPalette::WindowText), black);
}

void TestReadMe::warningNamesTheFolderTheListsAreIn_data()
{
    // The home folder, the data folder, and how the red warning names it.
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a short folder, whole") << "/home/u"
                                           << "/d"
                                           << "/d/marvolin так что если увидите файлы";
    // With the variable unset, the data folder is /home/u/.local/share. The home part becomes ~
    // and .local/share shrinks to the ellipsis.
    QTest::newRow("the usual place: the home folder as ~, folders from the middle left out")
        << "/home/u"
        << "<unset>"
        << "~/…/marvolin так что если увидите файлы";
    QTest::newRow("a folder name too long for the window, left out")
        << "/home/u"
        << "/home/u/" + QString(60, u'д') << "~/…/marvolin так что если увидите файлы";
    // From /d/a/b/c/marvolin the folders d, a and b are dropped and c is kept. There is no ~
    // because the path lies outside the home folder.
    QTest::newRow("a long folder: as many of its last folders as fit") << "/home/u"
                                                                       << "/d/a/b/c"
                                                                       << "/…/c/marvolin так что если увидите файлы";
}

void TestReadMe::warningNamesTheFolderTheListsAreIn()
{
    QFETCH(QString, home);
    QFETCH(QString, dataHome);
    QFETCH(QString, shown);
    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
    // The guard also runs when a failed check returns early, so later tests do not inherit this
    // row's folders.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedData);
    });
    qputenv("HOME", home.toUtf8());
    if (dataHome == "<unset>")
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());

    // Called by hand, after the environment is set, because init built the form before this row's
    // folders applied. The shortened path is for the line itself, the full one for the tooltip and
    // screen readers.
    readMe->ShowListFolder(ListFolderForDisplay(), ListFolder());
    Click(main->Button9);
    QVERIFY(QTest::qWaitForWindowExposed(Native(readMe)));

    const QString text = Native(readMe->Label6)->text();
    QCOMPARE(text, shown);
    // A screen reader hears the whole folder, the real one: with the
    // window, and as the line's description; hovering the line shows it.
    const QString whole = QString::fromStdString(ListFolder());
    QVERIFY(QAccessible::queryAccessibleInterface(Native(readMe))
                ->text(QAccessible::Description)
                .contains(whole + " так что если увидите файлы"));
    QCOMPARE(QAccessible::queryAccessibleInterface(Native(readMe->Label6))->text(QAccessible::Description), whole);
    QCOMPARE(Native(readMe->Label6)->toolTip(), whole);
    // Same label, font and colour; nothing cut off at the window's edge.
    QCOMPARE(Native(readMe->Label6)->pos(), QPoint(40, 200));
    // Label5 is the untouched red line above, so it serves as the reference for font and colour.
    QCOMPARE(Native(readMe->Label6)->font(), Native(readMe->Label5)->font());
    QCOMPARE(Native(readMe->Label6)->palette().color(QPalette::WindowText),
             Native(readMe->Label5)->palette().color(QPalette::WindowText));
    QCOMPARE(Native(readMe->Label6)->width(), Native(readMe->Label6)->fontMetrics().horizontalAdvance(text));
    // QRect::right() is the last column inside the rectangle, so it must be strictly less than the
    // window's width.
    QVERIFY(Native(readMe->Label6)->geometry().right() < Native(readMe)->width());
}

int main(int argc, char *argv[])
{
    // Qt's offscreen platform, given two monitors: 1280 x 1024 and, to its
    // right, 1024 x 768.
    QTemporaryFile screens;
    // The file has a name only once it is open. It is declared before the application and so is
    // deleted after it.
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},
        {"name": "right", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})");
    // The platform plugin reads the file by name, so buffered bytes must be on disk first.
    screens.flush();
    // Qt picks its platform while QApplication is being constructed, so setting this later would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication application(argc, argv);
    TestReadMe test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_readme.moc"
