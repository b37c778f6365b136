// The program's small rules, each a pure function checked against a table.
#include "platform/ErrorBox.h"
#include "platform/Paths.h"
#include "platform/MonitorFit.h"
#include "platform/SystemError.h"
#include "platform/Title.h"
#include "platform/TEdit.h"

#include "ReferenceListText.h"
#include "StoreText.h"

#include <QScopeGuard>
#include <cstring>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace std::string_literals;
using Entries = std::vector<std::string>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(std::string)

class TestRules : public QObject {
    Q_OBJECT
private slots:
    void writingAList_data();
    void writingAList();
    void readingAList_data();
    void readingAList();
    void removalsAndAppendsKeepTheOrder_data();
    void removalsAndAppendsKeepTheOrder();
    void listsLiveInTheUsersDataFolder_data();
    void listsLiveInTheUsersDataFolder();
    void titleFromProgramFile_data();
    void titleFromProgramFile();
    void errorBoxFullStop_data();
    void errorBoxFullStop();
    void systemErrorTextIsTrimmed_data();
    void systemErrorTextIsTrimmed();
    void editBoxKeepsOneLine_data();
    void editBoxKeepsOneLine();
    void windowMovesToActiveMonitor_data();
    void windowMovesToActiveMonitor();
};

void TestRules::writingAList_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<std::string>("file");
    QTest::newRow("empty list gives an empty file") << Entries{} << ""s;
    QTest::newRow("every entry ends with CR LF") << Entries{"Doom", "Quake"} << "Doom\r\nQuake\r\n"s;
    QTest::newRow("empty entry is CR LF alone") << Entries{"A", "", "B"} << "A\r\n\r\nB\r\n"s;
    QTest::newRow("spaces are kept") << Entries{"  Half-Life  "} << "  Half-Life  \r\n"s;
    QTest::newRow("bytes are written as they are")
        << Entries{"Ведьмак 3", "\xff\xfe bad utf-8"} << "Ведьмак 3\r\n\xff\xfe bad utf-8\r\n"s;
    // The store copies 16 bytes at a time: entries around that size.
    const std::string a15(15, 'a'), b16(16, 'b'), c17(17, 'c');
    QTest::newRow("entries of 15, 16 and 17 bytes") << Entries{a15, b16, c17, ""}
                                                    << a15 + "\r\n" + b16 + "\r\n" + c17 + "\r\n\r\n";
    QTest::newRow("entries of 17, 16 and 15 bytes") << Entries{c17, b16, a15} << c17 + "\r\n" + b16 + "\r\n" + a15 + "\r\n";
}

void TestRules::writingAList()
{
    QFETCH(Entries, entries);
    QFETCH(std::string, file);
    QCOMPARE(StoreWrites(entries), file);
    QCOMPARE(ReferenceListToText(entries), file);
    // Read from a file, the same entries are written the same way.
    std::string writtenBack;
    QCOMPARE(StoreReads(file, &writtenBack), entries);
    QCOMPARE(writtenBack, file);
}

void TestRules::readingAList_data()
{
    QTest::addColumn<std::string>("file");
    QTest::addColumn<Entries>("entries");
    QTest::newRow("empty file") << ""s << Entries{};
    QTest::newRow("CR LF") << "A\r\nB\r\n"s << Entries{"A", "B"};
    QTest::newRow("lone LF, no line end at the end") << "A\nB"s << Entries{"A", "B"};
    QTest::newRow("lone CR") << "A\rB\r\n"s << Entries{"A", "B"};
    QTest::newRow("LF then CR ends an empty entry") << "A\n\rB"s << Entries{"A", "", "B"};
    QTest::newRow("two CR LF give an empty entry") << "A\r\n\r\nB\r\n"s << Entries{"A", "", "B"};
    QTest::newRow("text ends at NUL") << "A\0B\r\nC"s << Entries{"A"};
    QTest::newRow("NUL first") << "\0A\r\n"s << Entries{};
    QTest::newRow("only a line end") << "\r\n"s << Entries{""};
    QTest::newRow("CR CR") << "\r\r"s << Entries{"", ""};
    QTest::newRow("spaces and tabs are kept") << " A \t\r\n"s << Entries{" A \t"};
    QTest::newRow("long line crosses the 16-byte search")
        << std::string(40, 'x') + "\r\n" + std::string(17, 'y') << Entries{std::string(40, 'x'), std::string(17, 'y')};
    QTest::newRow("bytes are not decoded") << "\xc3\x28\r\n\x80"s << Entries{"\xc3\x28", "\x80"};
}

void TestRules::readingAList()
{
    QFETCH(std::string, file);
    QFETCH(Entries, entries);
    QCOMPARE(StoreReads(file), entries);
    QCOMPARE(ReferenceTextToList(file), entries);
}

void TestRules::removalsAndAppendsKeepTheOrder_data()
{
    // Steps on a loaded list of 10 entries in segments of 3: a number
    // removes the entry at that index, "+" appends one.
    QTest::addColumn<QString>("steps");
    QTest::newRow("first until empty, then appends") << "0 0 0 0 0 0 0 0 0 0 + + + +";
    QTest::newRow("last until empty") << "9 8 7 6 5 4 3 2 1 0 +";
    QTest::newRow("a middle segment emptied") << "3 3 3 + + 5";
    QTest::newRow("across segment ends") << "2 2 5 0 + 6 + 1";
    QTest::newRow("appends reuse emptied slots") << "0 0 0 + + + + + + 0 0 0 0 0 0";
}

void TestRules::removalsAndAppendsKeepTheOrder()
{
    QFETCH(QString, steps);
    Entries model;
    std::string file;
    for (int i = 0; i < 10; ++i) {
        model.push_back("loaded " + std::to_string(i));
        file += model.back() + "\r\n";
    }
    ListStore store(3);
    LargeBytes buffer = ListStore::NewTextBuffer(file.size());
    std::memcpy(buffer.get(), file.data(), file.size());
    QVERIFY(store.AppendText(std::move(buffer), file.size(), SIZE_MAX));
    int added = 0;
    for (const QString &step : steps.split(' ')) {
        if (step == "+") {
            model.push_back("added " + std::to_string(added++));
            QVERIFY(store.Append(model.back()));
        } else {
            store.RemoveAt(step.toULong());
            model.erase(model.begin() + step.toInt());
        }
        Entries held;
        store.VisitFrom(0, [&](const char *entry) {
            held.emplace_back(entry, std::strcspn(entry, "\r\n"));
            return true;
        });
        QCOMPARE(held, model);
        for (std::size_t i = 0; i < model.size(); ++i)
            QCOMPARE(std::string(store.At(i)), model[i]);
        QCOMPARE(WrittenText(store), ReferenceListToText(model));
    }
}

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
    QTest::newRow("name starting with a dot") << "/home/u/.hidden"s
                                              << ""s;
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
