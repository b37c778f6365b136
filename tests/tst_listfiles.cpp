// Saving and loading the lists through the real buttons, with the list files
// in a temporary folder, and every failure made real.
#include "TestSupport.h"

#include "lists/Unit1.h"
#include "platform/ListText.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace std::string_literals;
using Entries = std::vector<std::string>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(std::string)

namespace {
const char *const kChildSaveArgument = "--save-as-child";
const char *const kChildSaveForeverArgument = "--save-forever-as-child";

std::string ListText(const char *word, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += word + std::to_string(i) + "\r\n";
    return text;
}
} // namespace

class TestListFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveWritesEachListInTheFileFormat();
    void savingEmptyListsGivesEmptyFiles();
    void loadReplacesBothListsByTheReadingRules_data();
    void loadReplacesBothListsByTheReadingRules();
    void savedListsComeBackExactly();
    void loadingTwiceGivesTheSameLists();
    void failuresShowTheirMessageAndKeepWhatWasDone_data();
    void failuresShowTheirMessageAndKeepWhatWasDone();
    void saveClearsTemporaryFilesLeftByACrash();
    void shortWriteKeepsThePreviousFile();
    void killedInTheMiddleOfASaveKeepsAWholeList();
    void refusedEntryWhileLoadingKeepsTheEntriesBefore();
    void entriesNeverHoldALineBreak();
    void manyDeletionsLeaveTheOtherEntriesIntact();

private:
    QString DataFile(int number) const { return folder() + QStringLiteral("/database%1.txt").arg(number); }
    QString folder() const { return dataHome.path() + "/marvolin"; }

    QTemporaryDir dataHome;
    std::unique_ptr<TForm1> form;
};

void TestListFiles::initTestCase()
{
    QVERIFY(dataHome.isValid());
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
}

void TestListFiles::init()
{
    QDir(folder()).removeRecursively();
    QFile::remove(folder());
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestListFiles::cleanup()
{
    form.reset();
}

void TestListFiles::saveWritesEachListInTheFileFormat()
{
    Fill(form->ListBox1, {"A", "", "  Ведьмак 3 "});
    Fill(form->ListBox2, {"Doom"});
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1)), "A\r\n\r\n  Ведьмак 3 \r\n"s);
    QCOMPARE(ReadBytes(DataFile(2)), "Doom\r\n"s);
    // Nothing else is left in the folder: no temporary files.
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"database1.txt", "database2.txt"}));
}

void TestListFiles::savingEmptyListsGivesEmptyFiles()
{
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "old\r\n");
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1)), ""s);
    QCOMPARE(ReadBytes(DataFile(2)), ""s);
}

void TestListFiles::loadReplacesBothListsByTheReadingRules_data()
{
    QTest::addColumn<std::string>("file");
    QTest::addColumn<Entries>("entries");
    QTest::newRow("as saved") << "A\r\n\r\nB\r\n"s << Entries{"A", "", "B"};
    QTest::newRow("LF only, no end") << "A\nB"s << Entries{"A", "B"};
    QTest::newRow("lone CR") << "A\rB\r\n"s << Entries{"A", "B"};
    QTest::newRow("LF CR") << "A\n\rB"s << Entries{"A", "", "B"};
    QTest::newRow("NUL ends the text") << "A\0B"s << Entries{"A"};
    QTest::newRow("empty file empties the list") << ""s << Entries{};
    QTest::newRow("not UTF-8") << "\xe9t\xe9\r\n"s << Entries{"\xe9t\xe9"};
}

void TestListFiles::loadReplacesBothListsByTheReadingRules()
{
    QFETCH(std::string, file);
    QFETCH(Entries, entries);
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), file);
    WriteBytes(DataFile(2), "Doom\r\n");
    Fill(form->ListBox1, {"old", "entries"});
    Fill(form->ListBox2, {"gone"});

    Click(form->Button8);

    QCOMPARE(ListEntries(form->ListBox1), entries);
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"Doom"}));
    QVERIFY(form->ListBox1->viewport()->updatesEnabled());
}

void TestListFiles::savedListsComeBackExactly()
{
    const Entries inProgress{"Ведьмак 3", "", "  spaced  ", "\xff\xfe not UTF-8", "Ведьмак 3"};
    const Entries completed{"", ""};
    Fill(form->ListBox1, inProgress);
    Fill(form->ListBox2, completed);
    Click(form->Button7);
    Fill(form->ListBox1, {"changed"});
    Fill(form->ListBox2, {});

    Click(form->Button8);

    QCOMPARE(ListEntries(form->ListBox1), inProgress);
    QCOMPARE(ListEntries(form->ListBox2), completed);
    // And saved again, the files are byte for byte the same.
    const std::string first = ReadBytes(DataFile(1));
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1)), first);
}

void TestListFiles::loadingTwiceGivesTheSameLists()
{
    Fill(form->ListBox1, {"A", "B"});
    Fill(form->ListBox2, {"C"});
    Click(form->Button7);
    Click(form->Button8);
    Click(form->Button8);
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"A", "B"}));
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"C"}));
}

void TestListFiles::failuresShowTheirMessageAndKeepWhatWasDone_data()
{
    // How the folder is set up before the command: "1" and "2" are the list
    // files with these contents, "dir1"/"dir2" put a folder in a list file's
    // place, "blocked" puts a file where the folder should be.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Entries>("inProgressAfter");
    QTest::addColumn<Entries>("completedAfter");
    QTest::addColumn<std::string>("file1After");
    QTest::addColumn<std::string>("file2After");
    const Entries before1{"A"};
    const Entries before2{"B"};
    QTest::newRow("load without any list file")
        << ""
        << "Button8"
        << "Cannot open file \"%1/database1.txt\". No such file or directory." << before1 << before2 << "<missing>"s
        << "<missing>"s;
    QTest::newRow("load without the completed list's file")
        << "1"
        << "Button8"
        << "Cannot open file \"%1/database2.txt\". No such file or directory." << Entries{"one"} << before2
        << "one\r\n"s
        << "<missing>"s;
    QTest::newRow("load a folder") << "dir1"
                                   << "Button8"
                                   << "Cannot open file \"%1/database1.txt\". Is a directory." << before1 << before2
                                   << "<missing>"s
                                   << "<missing>"s;
    QTest::newRow("save over a folder") << "dir1 2"
                                        << "Button7"
                                        << "Cannot create file \"%1/database1.txt\". Is a directory." << before1
                                        << before2 << "<missing>"s
                                        << "two\r\n"s;
    QTest::newRow("save, second file over a folder")
        << "1 dir2"
        << "Button7"
        << "Cannot create file \"%1/database2.txt\". Is a directory." << before1 << before2 << "A\r\n"s
        << "<missing>"s;
    QTest::newRow("save where the folder is a file")
        << "blocked"
        << "Button7"
        << "Cannot create file \"%1/database1.txt\". Not a directory." << before1 << before2 << "<missing>"s
        << "<missing>"s;
}

void TestListFiles::failuresShowTheirMessageAndKeepWhatWasDone()
{
    QFETCH(QString, setup);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(Entries, inProgressAfter);
    QFETCH(Entries, completedAfter);
    QFETCH(std::string, file1After);
    QFETCH(std::string, file2After);
    if (setup == "blocked") {
        WriteBytes(folder(), "not a folder");
    } else if (!setup.isEmpty()) {
        QDir().mkpath(folder());
        for (const QString &step : setup.split(' ', Qt::SkipEmptyParts)) {
            if (step.startsWith("dir"))
                QDir().mkpath(DataFile(step.mid(3).toInt()));
            else
                WriteBytes(DataFile(step.toInt()), step == "1" ? "one\r\n" : "two\r\n");
        }
    }
    Fill(form->ListBox1, {"A"});
    Fill(form->ListBox2, {"B"});
    ErrorBoxWatcher watcher;

    Click(form->findChild<TButton *>(command));

    QCOMPARE(watcher.boxes.size(), 1u);
    QCOMPARE(watcher.boxes[0].text, message.arg(folder()));
    QCOMPARE(ListEntries(form->ListBox1), inProgressAfter);
    QCOMPARE(ListEntries(form->ListBox2), completedAfter);
    if (QFileInfo(folder()).isDir()) {
        if (!QFileInfo(DataFile(1)).isDir())
            QCOMPARE(ReadBytes(DataFile(1)), file1After);
        if (!QFileInfo(DataFile(2)).isDir())
            QCOMPARE(ReadBytes(DataFile(2)), file2After);
        // A failed save leaves no temporary file behind.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).filter(".tmp"), QStringList());
    }
    if (setup.isEmpty())
        QVERIFY(!QFileInfo::exists(folder())); // loading creates nothing
}

// Saves a list far larger than the file-size limit the parent set, and
// prints what the error box said.
static int SaveAsChild()
{
    TForm1 form;
    std::vector<std::string> entries(20000, std::string(50, 'x'));
    Fill(form.ListBox1, entries);
    ErrorBoxWatcher watcher;
    Click(form.Button7);
    for (const ShownBox &box : watcher.boxes)
        printf("%s\n", qPrintable(box.text));
    return 0;
}

// Saves a large list again and again until killed.
static int SaveForeverAsChild()
{
    TForm1 form;
    for (const std::string &entry : TextToList(ListText("new", 300000)))
        form.ListBox1->Add(entry);
    std::puts("saving");
    std::fflush(stdout);
    for (;;)
        form.Button7Click(nullptr);
}

void TestListFiles::killedInTheMiddleOfASaveKeepsAWholeList()
{
    QDir().mkpath(folder());
    const std::string before = ListText("old", 300000);
    const std::string after = ListText("new", 300000);
    // A save of this list takes tens of milliseconds; the kills land at
    // different points of the first few saves.
    for (int delay : {1, 7, 15, 24, 33, 46, 61, 80}) {
        WriteBytes(DataFile(1), before);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kChildSaveForeverArgument});
        QVERIFY(child.waitForReadyRead(30000));
        QThread::msleep(static_cast<unsigned long>(delay));
        child.kill();
        QVERIFY(child.waitForFinished());
        const std::string saved = ReadBytes(DataFile(1));
        QVERIFY2(saved == before || saved == after, "the list file holds a partial list");
    }
}

void TestListFiles::saveClearsTemporaryFilesLeftByACrash()
{
    // What a killed save leaves behind, an hour and more ago and just now.
    QDir().mkpath(folder());
    const QString stale = DataFile(1) + ".123456.tmp";
    const QString recent = DataFile(1) + ".654321.tmp";
    const QString foreign = folder() + "/notes.txt.1.tmp";
    for (const QString &path : {stale, recent, foreign})
        WriteBytes(path, "partial");
    for (const QString &path : {stale, foreign}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime));
    }

    Click(form->Button7);

    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(recent)); // may be another save still under way
    QVERIFY(QFile::exists(foreign));
}

void TestListFiles::shortWriteKeepsThePreviousFile()
{
    QDir().mkpath(folder());
    const std::string previous = "Doom\r\nQuake\r\n";
    WriteBytes(DataFile(1), previous);
    WriteBytes(DataFile(2), "kept\r\n");

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({kChildSaveArgument});
    child.setChildProcessModifier([] {
        // A real short write: the system stops taking bytes past 64 KiB.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start();
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(child.readAllStandardOutput().trimmed(), "Stream write error.");
    QCOMPARE(ReadBytes(DataFile(1)), previous);
    QCOMPARE(ReadBytes(DataFile(2)), "kept\r\n"s);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"database1.txt", "database2.txt"}));
}

void TestListFiles::refusedEntryWhileLoadingKeepsTheEntriesBefore()
{
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "A\r\nB\r\nC\r\n");
    WriteBytes(DataFile(2), "D\r\n");
    Fill(form->ListBox2, {"kept"});
    form->ListBox1->SetMaxCount(2);
    ErrorBoxWatcher watcher;

    Click(form->Button8);

    QCOMPARE(watcher.boxes.size(), 1u);
    QCOMPARE(watcher.boxes[0].text, "Unable to insert a line.");
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"A", "B"}));
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"kept"}));
    QVERIFY(form->ListBox1->viewport()->updatesEnabled());
}

void TestListFiles::entriesNeverHoldALineBreak()
{
    Fill(form->ListBox1, {"A"});
    QCOMPARE(form->ListBox1->AddString("B\r\nC"), -1);
    QCOMPARE(form->ListBox1->AddString("D\nE"), -1);
    QCOMPARE(form->ListBox1->AddString("F\rG"), -1);
    QCOMPARE(form->ListBox1->AddString("tab\tkept"), 1);
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1)), "A\r\ntab\tkept\r\n"s);
}

void TestListFiles::manyDeletionsLeaveTheOtherEntriesIntact()
{
    // Enough deleted bytes that the list reclaims them; the rest must survive.
    Entries entries;
    for (int i = 0; i < 60000; ++i)
        entries.push_back("Game number " + std::to_string(i) + std::string(i % 40, '.'));
    Fill(form->ListBox1, entries);
    for (int i = 0; i < 45000; ++i)
        form->ListBox1->DeleteString(i % 3 == 0 ? 0 : form->ListBox1->Count() - 1);
    Entries expected(entries.begin() + 15000, entries.begin() + 30000);
    QCOMPARE(ListEntries(form->ListBox1), expected);
    Click(form->Button7);
    Click(form->Button8);
    QCOMPARE(ListEntries(form->ListBox1), expected);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kChildSaveArgument) == 0)
        return SaveAsChild();
    if (argc > 1 && qstrcmp(argv[1], kChildSaveForeverArgument) == 0)
        return SaveForeverAsChild();
    TestListFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listfiles.moc"
