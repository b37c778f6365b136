// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows open on screens of other densities and sizes, set up
// through the offscreen platform's screen configuration: the stored place is
// kept in the screen's own pixels, and pulled back onto a screen only where
// the window would otherwise stand partly off it. Each screen set-up is a
// session of its own: a child process started on it.
#include "TestSupport.h"

#include "Unit1.h"
#include "widgets/TApplication.h"
#include "Native.h"
#include "Unit2.h"
#include "rules/DesignMetrics.h"

#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

using namespace marvolin;

namespace {
const char *const kChildArgument = "--on-screen";
const char *const kLayoutArgument = "--layout-on-screen";

// A window's outer place in the screen's own pixels.
QString NativePlace(const QWidget *window)
{
    const qreal ratio = window->screen()->devicePixelRatio();
    const QPoint place = window->frameGeometry().topLeft();
    return QStringLiteral("%1,%2").arg(qRound(place.x() * ratio)).arg(qRound(place.y() * ratio));
}

QString Rect(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Where the main window opens on a screen of this size in its own pixels at
// this scale: at its stored place, pulled back left and up only as far as
// the screen's edge needs, its top-left corner kept on the screen.
QPoint MainWindowPlace(QSize screen, double ratio)
{
    const TFormLayout &layout = Ui::TForm1::Layout();
    const auto within = [ratio](int stored, int size, int room) {
        return std::max(0, std::min(stored, room - qRound(size * ratio)));
    };
    return {within(layout.left, layout.width, screen.width()), within(layout.top, layout.height, screen.height())};
}

// The main window's control, as the layout places it, scaled by the text
// height over the design's.
QString ScaledPlace(const char *name, int textHeight)
{
    const TFormLayout &layout = Ui::TForm1::Layout();
    const auto scaled = [textHeight](int value) { return qRound(value * double(textHeight) / kDesignTextHeight); };
    for (std::size_t i = 0; i < layout.count; ++i)
        if (const TControlLayout &control = layout.controls[i]; qstrcmp(control.name, name) == 0)
            return Rect(
                QRect(scaled(control.left), scaled(control.top), scaled(control.width), scaled(control.height)));
    return QStringLiteral("no control %1").arg(QString::fromUtf8(name));
}

// The main window's layout as a session on this screen lays it out.
int LayoutAsChild(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    Native(Form1)->show();
    if (!QTest::qWaitForWindowExposed(Native(Form1)))
        return 1;
    Say("font", QString::number(Native(Form1)->font().pixelSize()));
    Say("in-progress list", Rect(Native(Form1->ListBox1)->geometry()));
    Say("Read me!", Rect(Native(Form1->Button9)->geometry()));
    Say("row height", QString::number(Native(Form1->ListBox1)->ItemHeight()));
    Say("outer size",
        QStringLiteral("%1x%2").arg(Native(Form1)->OuterSize().width()).arg(Native(Form1)->OuterSize().height()));
    const bool sized = Native(Form1->Label1)->width() ==
                       QFontMetrics(Native(Form1)->font()).horizontalAdvance(Native(Form1->Label1)->text());
    Say("heading", sized ? "sized to its text" : "not sized to its text");
    return 0;
}

int SessionAsChild(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    Native(Form1)->show();
    Form2->Show();
    if (!QTest::qWaitForWindowExposed(Native(Form1)) || !QTest::qWaitForWindowExposed(Native(Form2)))
        return 1;
    std::printf("%s %s\n", qPrintable(NativePlace(Native(Form1))), qPrintable(NativePlace(Native(Form2))));
    return 0;
}
} // namespace

class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void windowsOpenWhereStoredOrWithinReach_data();
    void windowsOpenWhereStoredOrWithinReach();
    void layoutScalesWhereQtLeavesTheDensityToIt();
};

void TestScreens::windowsOpenWhereStoredOrWithinReach_data()
{
    // One screen, its size in its own pixels and its scale (its dots per inch
    // over 96, by which Qt scales the whole layout); the main and read-me
    // windows' outer places, where they open.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("main");
    QTest::addColumn<QPoint>("readMe");
    const auto row = [](const char *name, QSize screen, double ratio, QPoint readMe) {
        QTest::newRow(name) << screen << ratio << MainWindowPlace(screen, ratio) << readMe;
    };
    row("96 dpi", QSize(1280, 1024), 1.0, QPoint(226, 170));
    row("144 dpi", QSize(1920, 1440), 1.5, QPoint(226, 170));
    row("192 dpi", QSize(2560, 2048), 2.0, QPoint(226, 170));
    // Pulled back left (and up) only as far as the screen's edge needs.
    row("small screen", QSize(800, 600), 1.0, QPoint(213, 170));
    // A window larger than the screen keeps its top-left corner on it.
    row("small screen, large scale", QSize(1280, 800), 2.0, QPoint(106, 0));
}

void TestScreens::windowsOpenWhereStoredOrWithinReach()
{
    QFETCH(QSize, screen);
    QFETCH(double, ratio);
    QFETCH(QPoint, main);
    QFETCH(QPoint, readMe);
    QTemporaryFile configuration;
    QVERIFY(configuration.open());
    configuration.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1,
                                          "height": %2, "logicalDpi": %3}]})")
                            .arg(screen.width())
                            .arg(screen.height())
                            .arg(96 * ratio)
                            .toUtf8());
    configuration.flush();

    const QStringList seen =
        RunSelf({kChildArgument}, {"QT_QPA_PLATFORM=offscreen:configfile=" + configuration.fileName()})
            .trimmed()
            .split(' ');

    QCOMPARE(seen.size(), 2);
    // A place the screen's ratio cannot reach exactly is one pixel off at most.
    const auto near = [](const QString &seenPlace, QPoint expected) {
        const QPoint place(seenPlace.section(',', 0, 0).toInt(), seenPlace.section(',', 1).toInt());
        return (place - expected).manhattanLength() <= 2 ? QString() : seenPlace;
    };
    QCOMPARE(near(seen[0], main), QString());
    QCOMPARE(near(seen[1], readMe), QString());
}

void TestScreens::layoutScalesWhereQtLeavesTheDensityToIt()
{
    // A 144-dpi screen without Qt's own scaling: the layout's design-metrics
    // rule scales fonts by 144 / 96 and places and sizes by the text height
    // (19 px in Liberation Sans at 17 px) over 13.
    QTemporaryFile configuration;
    QVERIFY(configuration.open());
    configuration.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1440,
                                         "logicalDpi": 144}]})");
    configuration.flush();

    const QString seen = RunSelf({kLayoutArgument}, {"QT_QPA_PLATFORM=offscreen:configfile=" + configuration.fileName(),
                                                     "QT_ENABLE_HIGHDPI_SCALING=0"});

    const QMap<QString, QString> what = Seen(seen);
    QCOMPARE(what.value("font"), "17");
    QCOMPARE(what.value("in-progress list"), ScaledPlace("ListBox1", 19));
    QCOMPARE(what.value("Read me!"), ScaledPlace("Button9", 19));
    QCOMPARE(what.value("row height"), "19");
    const TFormLayout &layout = Ui::TForm1::Layout();
    QCOMPARE(what.value("outer size"), QStringLiteral("%1x%2")
                                           .arg(qRound(layout.width * 19.0 / kDesignTextHeight))
                                           .arg(qRound(layout.height * 19.0 / kDesignTextHeight)));
    QCOMPARE(what.value("heading"), "sized to its text");
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], kChildArgument) == 0)
        return SessionAsChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kLayoutArgument) == 0)
        return LayoutAsChild(argc, argv);
    QApplication application(argc, argv);
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
