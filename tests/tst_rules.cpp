// The program's small rules, each a pure function checked against a table.
#include "rules/Contrast.h"
#include "rules/ErrorBoxText.h"
#include "widgets/ErrorBox.h"
#include "files/Paths.h"
#include "ScreenPlace.h"
#include "files/SystemError.h"
#include "base/Utf16.h"
#include "rules/Title.h"
#include "widgets/Title.h"
#include "QtEdit.h"

#include <QScopeGuard>
#include <cstring>
#include <QColor>
#include <QTest>

#include <cmath>

#include <pwd.h>
#include <unistd.h>

using namespace marvolin;

using namespace std::string_literals;
using Entries = std::vector<std::string>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::u16string)

class TestRules : public QObject {
    Q_OBJECT
private slots:
    void listsLiveInTheUsersDataFolder_data();
    void listsLiveInTheUsersDataFolder();
    void titleFromProgramFile_data();
    void titleFromProgramFile();
    void utf16_data();
    void utf16();
    void loneSurrogateBecomesReplacement();
    void errorBoxFullStop_data();
    void errorBoxFullStop();
    void systemErrorTextIsTrimmed_data();
    void systemErrorTextIsTrimmed();
    void editBoxKeepsOneLine_data();
    void editBoxKeepsOneLine();
    void contrastOfTwoColours_data();
    void contrastOfTwoColours();
    void windowMovesToActiveMonitor_data();
    void windowMovesToActiveMonitor();
};

void TestRules::listsLiveInTheUsersDataFolder_data()
{
    // "<unset>" leaves the variable out of the environment; "<user database>"
    // is the home folder the user database gives.
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("XDG_DATA_HOME") << QByteArray("/data/u") << QByteArray("/home/u") << QByteArray("/data/u");
    QTest::newRow("trailing slashes") << QByteArray("/data/u//") << QByteArray("/home/u") << QByteArray("/data/u");
    QTest::newRow("unset") << QByteArray("<unset>") << QByteArray("/home/u") << QByteArray("/home/u/.local/share");
    QTest::newRow("empty") << QByteArray("") << QByteArray("/home/u/") << QByteArray("/home/u/.local/share");
    QTest::newRow("relative is ignored")
        << QByteArray("lists") << QByteArray("/home/u") << QByteArray("/home/u/.local/share");
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("/data/\xff\xfe") << QByteArray("/home/u") << QByteArray("/data/\xff\xfe");
    QTest::newRow("home not UTF-8") << QByteArray("<unset>") << QByteArray("/home/\xe9t\xe9")
                                    << QByteArray("/home/\xe9t\xe9/.local/share");
    QTest::newRow("HOME unset") << QByteArray("<unset>") << QByteArray("<unset>")
                                << QByteArray("<user database>/.local/share");
}

void TestRules::listsLiveInTheUsersDataFolder()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, folder);
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", savedDataHome);
        qputenv("HOME", savedHome);
    });
    const auto set = [](const char *name, const QByteArray &value) {
        if (value == "<unset>")
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_DATA_HOME", dataHome);
    set("HOME", home);
    folder.replace("<user database>", ::getpwuid(::getuid())->pw_dir);
    QCOMPARE(QByteArray::fromStdString(UserDataFolder()), folder);
}

void TestRules::titleFromProgramFile_data()
{
    QTest::addColumn<std::string>("path");
    QTest::addColumn<std::string>("title");
    QTest::newRow("Windows name") << "C:\\Games\\MyLists.Exe"s
                                  << "Mylists"s;
    QTest::newRow("Linux name") << "/usr/bin/marvolin"s
                                << "marvolin"s;
    QTest::newRow("cut at the first dot") << "/opt/Game.List.v2.exe"s
                                          << "Game"s;
    QTest::newRow("upper-case name") << "/x/MARVOLIN.EXE"s
                                     << "Marvolin"s;
    QTest::newRow("first letter keeps its case") << "/x/marVOLIN"s
                                                 << "marvolin"s;
    QTest::newRow("Cyrillic name") << "/home/u/ИГРЫ.exe"s
                                   << "Игры"s;
    QTest::newRow("Cyrillic Ё") << "/home/u/ЛЁД"s
                                << "Лёд"s;
    QTest::newRow("Latin-1 and Latin Extended-A") << "C:\\Gry\\ŁÓDŹ.EXE"s
                                                  << "Łódź"s;
    QTest::newRow("Greek") << "/x/ΛΙΣΤΑ"s
                           << "Λιστα"s;
    QTest::newRow("bytes that are not UTF-8 stand for themselves") << "/x/A\xff"s
                                                                   << "A\xef\xbf\xbd"s;
    QTest::newRow("name starting with a dot") << "/home/u/.hidden"s
                                              << ""s;
}

void TestRules::utf16_data()
{
    QTest::addColumn<std::string>("utf8");
    QTest::addColumn<std::u16string>("utf16");
    QTest::addColumn<std::string>("back");
    QTest::newRow("ASCII") << "Portal 2"s << u"Portal 2"s << "Portal 2"s;
    QTest::newRow("Cyrillic") << "Ведьмак"s << u"Ведьмак"s << "Ведьмак"s;
    QTest::newRow("outside the BMP") << "\xF0\x9F\x8E\xAE"s << u"\U0001F3AE"s << "\xF0\x9F\x8E\xAE"s;
    QTest::newRow("a Windows-1251 byte") << "\xC2" "ed"s << u"\uFFFDed"s << "\xEF\xBF\xBD" "ed"s;
    QTest::newRow("overlong") << "\xC0\xAF"s << u"\uFFFD\uFFFD"s << "\xEF\xBF\xBD\xEF\xBF\xBD"s;
    QTest::newRow("encoded surrogate") << "\xED\xA0\x80"s << u"\uFFFD\uFFFD\uFFFD"s
                                       << "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"s;
    QTest::newRow("cut short") << "ab\xE2\x82"s << u"ab\uFFFD\uFFFD"s << "ab\xEF\xBF\xBD\xEF\xBF\xBD"s;
}

// The program's UTF-8 and Windows' UTF-16, both ways.
void TestRules::utf16()
{
    QFETCH(std::string, utf8);
    QFETCH(std::u16string, utf16);
    QFETCH(std::string, back);
    QVERIFY(ToUtf16(utf8) == utf16);
    QCOMPARE(ToUtf8(ToUtf16(utf8)), back);
}

void TestRules::loneSurrogateBecomesReplacement()
{
    QCOMPARE(ToUtf8(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b"s);
    QCOMPARE(ToUtf8(u"\xDC00"), "\xEF\xBF\xBD"s);
}

void TestRules::titleFromProgramFile()
{
    QFETCH(std::string, path);
    QFETCH(std::string, title);
    QCOMPARE(TitleFromProgramPath(path), title);
}

void TestRules::errorBoxFullStop_data()
{
    QTest::addColumn<std::string>("message");
    QTest::addColumn<std::string>("shown");
    QTest::newRow("letter") << "Unable to insert a line"s
                            << "Unable to insert a line."s;
    QTest::newRow("digit") << "Error 5"s
                           << "Error 5."s;
    QTest::newRow("already a full stop") << "Done."s
                                         << "Done."s;
    QTest::newRow("closing parenthesis") << "Failed (disk)"s
                                         << "Failed (disk)"s;
    QTest::newRow("quotation mark") << "Cannot open \"x\""s
                                    << "Cannot open \"x\""s;
    QTest::newRow("space") << "Trailing "s
                           << "Trailing "s;
    QTest::newRow("non-ASCII") << "Ошибка"s
                               << "Ошибка."s;
    QTest::newRow("empty stays empty") << ""s
                                       << ""s;
    QTest::newRow("slash sorts above the dot") << "a/"s
                                               << "a/."s;
}

void TestRules::errorBoxFullStop()
{
    QFETCH(std::string, message);
    QFETCH(std::string, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestRules::systemErrorTextIsTrimmed_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("trimmed");
    QTest::newRow("Windows style") << "The system cannot find the file specified.\r\n"s
                                   << "The system cannot find the file specified"s;
    QTest::newRow("spaces and dots") << "Access denied. . "s
                                     << "Access denied"s;
    QTest::newRow("nothing to trim") << "No such file or directory"s
                                     << "No such file or directory"s;
}

void TestRules::systemErrorTextIsTrimmed()
{
    QFETCH(std::string, text);
    QFETCH(std::string, trimmed);
    QCOMPARE(TrimErrorText(text), trimmed);
    QCOMPARE(SystemErrorText(ENOENT), "No such file or directory"s);
}

void TestRules::editBoxKeepsOneLine_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("title copied with its line end") << "Portal 2\n"
                                                    << "Portal 2 ";
    QTest::newRow("Windows line end is one space") << "Portal\r\n2"
                                                   << "Portal 2";
    QTest::newRow("lone CR") << "A\rB"
                             << "A B";
    QTest::newRow("two lines") << "A\n\nB"
                               << "A  B";
    QTest::newRow("NUL dropped") << QString::fromUtf16(u"A\u0000B", 3) << "AB";
    QTest::newRow("tab kept") << "A\tB"
                              << "A\tB";
}

void TestRules::editBoxKeepsOneLine()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QCOMPARE(OneLineText(pasted), kept);
}

void TestRules::contrastOfTwoColours_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("readable");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0 << true;
    QTest::newRow("the same colour") << QColor(0x2d, 0x2d, 0x2d) << QColor(0x2d, 0x2d, 0x2d) << 1.0 << false;
    QTest::newRow("black on a dark theme") << QColor(Qt::black) << QColor(0x2d, 0x2d, 0x2d) << 1.5 << false;
    QTest::newRow("red on a dark theme") << QColor(Qt::red) << QColor(0x2d, 0x2d, 0x2d) << 3.4 << true;
    QTest::newRow("red on the classic face") << QColor(Qt::red) << QColor(0xf0, 0xf0, 0xf0) << 3.5 << true;
}

void TestRules::contrastOfTwoColours()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    QFETCH(bool, readable);
    const double contrast = ContrastRatio({text.red(), text.green(), text.blue()},
                                          {background.red(), background.green(), background.blue()});
    QVERIFY2(std::abs(contrast - ratio) < 0.1, qPrintable(QString::number(contrast)));
    QCOMPARE(contrast >= kLeastContrast, readable);
}

void TestRules::windowMovesToActiveMonitor_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QRect>("to");
    QTest::addColumn<QRect>("moved");
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    QTest::newRow("same offset") << QRect(226, 170, 587, 407) << left << right << QRect(2146, 170, 587, 407);
    QTest::newRow("pulled back left") << QRect(1000, 100, 587, 407) << left << right << QRect(2613, 100, 587, 407);
    QTest::newRow("pulled back up") << QRect(100, 900, 587, 407) << left << right << QRect(2020, 617, 587, 407);
    QTest::newRow("monitor above, negative origin")
        << QRect(10, 10, 100, 100) << left << QRect(0, -768, 1024, 768) << QRect(10, -758, 100, 100);
    QTest::newRow("wider than the monitor") << QRect(0, 0, 1500, 100) << left << right << QRect(1700, 0, 1500, 100);
}

void TestRules::windowMovesToActiveMonitor()
{
    QFETCH(QRect, window);
    QFETCH(QRect, from);
    QFETCH(QRect, to);
    QFETCH(QRect, moved);
    QCOMPARE(MoveToMonitor(window, from, to), moved);
}

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
