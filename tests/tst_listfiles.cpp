// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading the lists through the real buttons, with the list files
// in a temporary folder, and every failure made real.
#include "TestSupport.h"

#include "ReadingRules.h"
#include "Native.h"
#include "Unit1.h"

#include <QDateTime>
#include <QDir>
#include <QMetaMethod>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace marvolin;

using namespace std::string_literals;
using Entries = std::vector<std::string>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(std::string)

namespace {
const char *const kChildSaveArgument = "--save-as-child";
const char *const kChildSaveForeverArgument = "--save-forever-as-child";
constexpr uid_t kNobody = 65534;

// A socket bound at a path while it lives, as a running program keeps one.
class UnixSocket {
public:
    explicit UnixSocket(const QByteArray &path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            qFatal("cannot bind a socket at %s", path.constData());
    }
    ~UnixSocket() { ::close(fd_); }
    UnixSocket(const UnixSocket &) = delete;
    UnixSocket &operator=(const UnixSocket &) = delete;

private:
    int fd_;
};

// Runs `work` in a child process as a user without root (nobody, in these
// further groups) when this process is root, else as this user, and returns
// what it returned.
std::string AsUserWithoutRoot(const std::function<std::string()> &work, const std::vector<gid_t> &groups = {})
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        qFatal("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 &&
            (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(2);
        const std::string said = work();
        const bool written = ::write(pipeFds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return said;
}

// What the error boxes said while the lists were saved.
std::string SaveAndReadErrorBoxes(TForm1 &form)
{
    ErrorBoxWatcher watcher;
    Click(form.Button7);
    std::string said;
    for (const ShownBox &box : watcher.boxes)
        said += box.text.toStdString();
    return said;
}

// What the first error box said while the lists were loaded, and whether
// the first list still held `kept`.
std::string LoadAndReadErrorBox(TForm1 &form, const std::vector<std::string> &kept)
{
    ErrorBoxWatcher watcher;
    Click(form.Button8);
    return (watcher.boxes.empty() ? std::string() : watcher.boxes[0].text.toStdString()) +
           (ListEntries(form.ListBox1) == kept ? "" : " (the list changed)");
}

mode_t ModeOf(const QString &path)
{
    struct stat info {};
    ::stat(path.toLocal8Bit().constData(), &info);
    return info.st_mode & 07777;
}

void Chown(const QString &path, uid_t owner)
{
    if (::chown(path.toLocal8Bit().constData(), owner, owner) != 0)
        qFatal("cannot chown %s", qPrintable(path));
}

QString LinkText(const QString &link)
{
    char text[4096];
    const ssize_t length = ::readlink(link.toLocal8Bit().constData(), text, sizeof text);
    return length < 0 ? QString() : QString::fromLocal8Bit(text, length);
}

// What stands at a path: a regular file's bytes, or what it is instead.
std::string Describe(const QString &path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return "<missing>";
    if (S_ISDIR(info.st_mode))
        return "<folder>";
    if (!S_ISREG(info.st_mode))
        return "<not a regular file>";
    return ReadBytes(path);
}

QStringList FilesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The entries of a list text made by ListText.
Entries SplitLines(const std::string &text)
{
    Entries entries;
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        entries.push_back(text.substr(at, end - at));
    return entries;
}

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
    void aNotepadUnicodeListLoadsWhole();
    void loadingTwiceGivesTheSameLists();
    void failuresShowTheirMessageAndKeepWhatWasDone_data();
    void failuresShowTheirMessageAndKeepWhatWasDone();
    void saveClearsWhatKilledSavesLeft();
    void leftoversOfAKilledSaveDoNotFillTheDisk();
    void saveKeepsWhatTheUserSetUp_data();
    void saveKeepsWhatTheUserSetUp();
    void saveKeepsTheOwner();
    void aFileThatCannotBeReplacedIsFoundBeforeAnyIs_data();
    void aFileThatCannotBeReplacedIsFoundBeforeAnyIs();
    void aBindMountedListFileSaysWhatStandsInTheWay();
    void anotherUsersTrapInASharedFolderIsNotFollowed_data();
    void anotherUsersTrapInASharedFolderIsNotFollowed();
    void aListFolderAnotherUserMadeIsNotUsed_data();
    void aListFolderAnotherUserMadeIsNotUsed();
    void aStateFolderNotTheUsersAloneIsNotUsed_data();
    void aStateFolderNotTheUsersAloneIsNotUsed();
    void aListFolderOthersMayWriteIsNotUsed_data();
    void aListFolderOthersMayWriteIsNotUsed();
    void rootSavingForAnotherUserLeavesTheirFilesTheirs();
    void aLoadWaitsForAnotherProgramsSave_data();
    void aLoadWaitsForAnotherProgramsSave();
    void aStoppedSaveThatCannotBeFinishedAtStartLetsTheProgramStart();
    void aLoadGoesOnWhileAnotherCopyLoads();
    void saveKeepsTheGroupWhereItCannotKeepTheOwner();
    void whatRenamingWouldLoseIsKeptByWritingOver_data();
    void whatRenamingWouldLoseIsKeptByWritingOver();
    void aListFileWithALongNameIsSavedAndBackedUp();
    void killedAtEachRenameOfAFirstSaveKeepsWholeLists_data();
    void killedAtEachRenameOfAFirstSaveKeepsWholeLists();
    void backupIsACopyWhereNoLinkCanBeMade();
    void backupHoldsTheListFromBeforeThisRun();
    void userWithoutRootMeetsTheReasonForAFailedSave_data();
    void userWithoutRootMeetsTheReasonForAFailedSave();
    void pathsThatAreNotUtf8AreUsedByteForByte();
    void shortWriteKeepsThePreviousFile_data();
    void shortWriteKeepsThePreviousFile();
    void killedInTheMiddleOfASaveKeepsWholeLists();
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
    // Open to a user without root, whose saves some tests try.
    QVERIFY(QFile::setPermissions(dataHome.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther));
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
}

void TestListFiles::init()
{
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(folder()).removeRecursively();
    QFile::remove(folder());
    form = ShowMainWindow();
    QVERIFY(form);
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
    // The folder the save made is the user's alone, as data folders should be.
    QCOMPARE(ModeOf(folder()), static_cast<mode_t>(0700));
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
    for (const ReadingRule &rule : ReadingRules())
        QTest::newRow(rule.name) << rule.file << rule.entries;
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

    ErrorBoxWatcher watcher;
    Click(form->Button8);

    QCOMPARE(ListEntries(form->ListBox1), entries);
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"Doom"}));
    // A text a NUL ends early is loaded as far, and the box says so.
    QCOMPARE(watcher.boxes.size(), std::size_t{file.find('\0') == std::string::npos ? 0u : 1u});
    QVERIFY(Native(form->ListBox1)->viewport()->updatesEnabled());
}

void TestListFiles::aNotepadUnicodeListLoadsWhole()
{
    // Notepad's "Unicode": UTF-16 little-endian with its byte order mark.
    const std::string notepad("\xff\xfe"
                              "D\0o\0o\0m\0\r\0\n\0\x12\x04\x35\x04\r\0\n\0"s);
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), notepad);
    WriteBytes(DataFile(2), "\xef\xbb\xbfQuake\r\n"); // UTF-8 with its mark
    Click(form->Button8);
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"Doom", "Ве"}));
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"Quake"}));
    // A save writes the program's own format; the first keeps the old file.
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1)), "Doom\r\nВе\r\n"s);
    QCOMPARE(ReadBytes(DataFile(2)), "Quake\r\n"s);
    QCOMPARE(ReadBytes(DataFile(1) + ".bak"), notepad);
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

    // An entry that is not UTF-8 (the old program's, in Windows-1251) comes
    // back as it was shown: saved in UTF-8.
    Entries shown = inProgress;
    shown[3] = "яю not UTF-8";
    QCOMPARE(ListEntries(form->ListBox1), shown);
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
    // place, "fifo", "device" and "socket" a named pipe, a character device
    // (through a link) and a socket, and "blocked" puts a file where the
    // folder should be, "bakdir1" a folder where the first list's backup
    // goes, "loop1" a link to itself, "link2" and "hardlink2" the second
    // list's name for the first list's file. What stands at each list file's place
    // after the command is its bytes, or what Describe says it is.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Entries>("inProgressAfter");
    QTest::addColumn<Entries>("completedAfter");
    QTest::addColumn<std::string>("file1After");
    QTest::addColumn<std::string>("file2After");
    const Entries before1{"A"};
    const Entries before2{"B"};
    const std::string missing = "<missing>", folder = "<folder>", other = "<not a regular file>";
    QTest::newRow("load without any list file") << ""
                                                << "Button8"
                                                << "Cannot open file \"%1/database1.txt\". No such file or directory."
                                                << before1 << before2 << missing << missing;
    // Both lists or neither: the in-progress list is not replaced either,
    // so that a later save cannot write a pair from two different saves.
    QTest::newRow("load without the completed list's file")
        << "1"
        << "Button8"
        << "Cannot open file \"%1/database2.txt\". No such file or directory." << before1 << before2 << "one\r\n"s
        << missing;
    QTest::newRow("load a folder") << "dir1"
                                   << "Button8"
                                   << "Cannot open file \"%1/database1.txt\". Is a directory." << before1 << before2
                                   << folder << missing;
    QTest::newRow("save over a folder") << "dir1 2"
                                        << "Button7"
                                        << "Cannot create file \"%1/database1.txt\". Is a directory." << before1
                                        << before2 << folder << "two\r\n"s;
    // Both files or neither: the first file is not replaced either.
    QTest::newRow("save, second file over a folder")
        << "1 dir2"
        << "Button7"
        << "Cannot create file \"%1/database2.txt\". Is a directory." << before1 << before2 << "one\r\n"s << folder;
    QTest::newRow("load a named pipe") << "fifo1"
                                       << "Button8"
                                       << "Cannot open file \"%1/database1.txt\". Not a regular file." << before1
                                       << before2 << other << missing;
    QTest::newRow("load a device") << "device1"
                                   << "Button8"
                                   << "Cannot open file \"%1/database1.txt\". Not a regular file." << before1 << before2
                                   << other << missing;
    QTest::newRow("load a socket") << "socket1 2"
                                   << "Button8"
                                   << "Cannot open file \"%1/database1.txt\". Not a regular file." << before1 << before2
                                   << other << "two\r\n"s;
    QTest::newRow("load, completed list's file a named pipe")
        << "1 fifo2"
        << "Button8"
        << "Cannot open file \"%1/database2.txt\". Not a regular file." << before1 << before2 << "one\r\n"s << other;
    // A pipe, device or socket is never replaced by a plain file (the
    // device is /dev/zero, through a link).
    QTest::newRow("save over a named pipe")
        << "fifo1 2"
        << "Button7"
        << "Cannot create file \"%1/database1.txt\". Not a regular file." << before1 << before2 << other << "two\r\n"s;
    QTest::newRow("save over a device") << "device1"
                                        << "Button7"
                                        << "Cannot create file \"%1/database1.txt\". Not a regular file." << before1
                                        << before2 << other << missing;
    QTest::newRow("save, second file a socket")
        << "1 socket2"
        << "Button7"
        << "Cannot create file \"%1/database2.txt\". Not a regular file." << before1 << before2 << "one\r\n"s << other;
    QTest::newRow("save when the backup cannot be made")
        << "1 bakdir1"
        << "Button7"
        << "Cannot create file \"%1/database1.txt.bak\". Is a directory." << before1 << before2 << "one\r\n"s
        << missing;
    QTest::newRow("save over a link to itself")
        << "loop1"
        << "Button7"
        << "Cannot create file \"%1/database1.txt\". Too many levels of symbolic links." << before1 << before2
        << missing << missing;
    QTest::newRow("load a link to itself")
        << "loop1"
        << "Button8"
        << "Cannot open file \"%1/database1.txt\". Too many levels of symbolic links." << before1 << before2 << missing
        << missing;
    // One file under both names would lose the in-progress list's changes.
    QTest::newRow("save, both names one file (a link)")
        << "1 link2"
        << "Button7"
        << "Cannot create file \"%1/database2.txt\". It is the same file as \"%1/database1.txt\"" << before1 << before2
        << "one\r\n"s
        << "one\r\n"s;
    QTest::newRow("save, both names one file (hard links)")
        << "1 hardlink2"
        << "Button7"
        << "Cannot create file \"%1/database2.txt\". It is the same file as \"%1/database1.txt\"" << before1 << before2
        << "one\r\n"s
        << "one\r\n"s;
    QTest::newRow("save where the folder is a file")
        << "blocked"
        << "Button7"
        << "Cannot create file \"%1/database1.txt\". Not a directory." << before1 << before2 << missing << missing;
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
    std::vector<std::unique_ptr<UnixSocket>> sockets;
    if (setup == "blocked") {
        WriteBytes(folder(), "not a folder");
    } else if (!setup.isEmpty()) {
        QDir().mkpath(folder());
        for (const QString &step : setup.split(' ', Qt::SkipEmptyParts)) {
            const QByteArray place = DataFile(step.back().digitValue()).toLocal8Bit();
            if (step.startsWith("dir"))
                QDir().mkpath(place);
            else if (step.startsWith("bakdir"))
                QDir().mkpath(place + ".bak");
            else if (step.startsWith("loop"))
                QCOMPARE(::symlink(place.constData(), place.constData()), 0);
            else if (step.startsWith("link"))
                QCOMPARE(::symlink("database1.txt", place.constData()), 0);
            else if (step.startsWith("hardlink"))
                QCOMPARE(::link(DataFile(1).toLocal8Bit().constData(), place.constData()), 0);
            else if (step.startsWith("fifo"))
                QCOMPARE(::mkfifo(place.constData(), 0600), 0);
            else if (step.startsWith("device"))
                QVERIFY(QFile::link("/dev/zero", place));
            else if (step.startsWith("socket"))
                sockets.push_back(std::make_unique<UnixSocket>(place));
            else
                WriteBytes(DataFile(step.toInt()), step == "1" ? "one\r\n" : "two\r\n");
        }
    }
    Fill(form->ListBox1, {"A"});
    Fill(form->ListBox2, {"B"});
    ErrorBoxWatcher watcher;

    Click(Native(form)->findChild<QtButton *>(command));

    QCOMPARE(watcher.boxes.size(), 1u);
    QCOMPARE(watcher.boxes[0].text, message.arg(folder()));
    QCOMPARE(ListEntries(form->ListBox1), inProgressAfter);
    QCOMPARE(ListEntries(form->ListBox2), completedAfter);
    QCOMPARE(Describe(DataFile(1)), file1After);
    QCOMPARE(Describe(DataFile(2)), file2After);
    // A failed save leaves no temporary file behind, and loading creates nothing.
    QCOMPARE(FilesIn(folder()).filter(".tmp"), QStringList());
    QCOMPARE(QFileInfo::exists(folder()), !setup.isEmpty());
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

// Loads large lists from the folder named by the argument, then saves them
// to the list files again and again until killed.
static int SaveForeverAsChild(const char *source)
{
    TForm1 form;
    const QByteArray lists = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", source);
    try {
        form.Button8Click(nullptr);
    } catch (const std::exception &notice) {
        std::printf("the load said: %s\n", notice.what());
    }
    qputenv("XDG_DATA_HOME", lists);
    std::puts("saving");
    std::fflush(stdout);
    // The parent puts its own lists back after each kill: the killed save's
    // record then names lists changed since, and is set aside, which the
    // first save says (in the program, in the error box).
    for (;;)
        try {
            form.Button7Click(nullptr);
        } catch (const std::exception &) {
        }
}

void TestListFiles::killedInTheMiddleOfASaveKeepsWholeLists()
{
    QDir().mkpath(folder());
    const std::string before1 = ListText("old", 300000), before2 = ListText("was", 300000);
    const std::string after1 = ListText("new", 300000), after2 = ListText("done", 300000);
    // What the child saves, it loads from elsewhere first.
    QTemporaryDir source;
    QDir().mkpath(source.path() + "/marvolin");
    WriteBytes(source.path() + "/marvolin/database1.txt", after1);
    WriteBytes(source.path() + "/marvolin/database2.txt", after2);
    // A save of these lists takes tens of milliseconds; the kills land at
    // different points of the first few saves.
    for (int delay : {1, 7, 15, 24, 33, 46, 61, 80}) {
        WriteBytes(DataFile(1), before1);
        WriteBytes(DataFile(2), before2);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kChildSaveForeverArgument, source.path()});
        QVERIFY(child.waitForReadyRead(30000));
        QThread::msleep(static_cast<unsigned long>(delay));
        child.kill();
        QVERIFY(child.waitForFinished());
        // Both files old or both new: the files are put in place back to
        // back only once both are on disk, which leaves a kill two renames'
        // time, microseconds in a save of tens of milliseconds.
        const std::string saved1 = ReadBytes(DataFile(1)), saved2 = ReadBytes(DataFile(2));
        QVERIFY2((saved1 == before1 && saved2 == before2) || (saved1 == after1 && saved2 == after2),
                 "the list files hold partial lists or lists of different saves");
    }

    // What the killed saves left never stands in the way of the next: it is
    // gone, but for an empty file a save killed before its first byte left
    // (young, it may be a live save's, and it takes no room).
    Fill(form->ListBox1, {"Doom"});
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1)), "Doom\r\n"s);
    for (const QString &left : FilesIn(folder()).filter(".tmp"))
        QCOMPARE(ReadBytes(folder() + "/" + left), ""s);
}

void TestListFiles::saveClearsWhatKilledSavesLeft()
{
    // Killed saves leave full-size copies behind, just now or long ago. A
    // save under way holds a lock on its own; an empty one may be a save's
    // that has not locked it yet, unless it is old.
    QDir().mkpath(folder());
    const QString dead = DataFile(1) + ".123456.tmp";
    const QString deadLongAgo = DataFile(2) + ".42.tmp";
    const QString emptyLongAgo = DataFile(1) + ".9.tmp";
    const QString justCreated = DataFile(1) + ".777.tmp";
    const QString live = DataFile(1) + ".654321.tmp";
    const QString otherFiles = folder() + "/notes.txt.1.tmp";
    const QString otherName = DataFile(1) + ".copy.tmp";
    const QString noNumber = DataFile(1) + "..tmp";
    const QString anotherUsers = DataFile(2) + ".31337.tmp";
    for (const QString &path : {dead, deadLongAgo, live, otherFiles, otherName, noNumber, anotherUsers})
        WriteBytes(path, "partial");
    // Another user's file of that name, in a folder others may write.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot)
        Chown(anotherUsers, kNobody);
    WriteBytes(justCreated, "");
    WriteBytes(emptyLongAgo, "");
    for (const QString &path : {deadLongAgo, emptyLongAgo}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime));
    }
    QFile liveSave(live);
    QVERIFY(liveSave.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(liveSave.handle(), LOCK_EX), 0);

    Click(form->Button7);

    for (const QString &path : {dead, deadLongAgo, emptyLongAgo})
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    for (const QString &path : {live, justCreated, otherFiles, otherName, noNumber})
        QVERIFY2(QFile::exists(path), qPrintable(path));
    QCOMPARE(QFile::exists(anotherUsers), asRoot);
}

void TestListFiles::leftoversOfAKilledSaveDoNotFillTheDisk()
{
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");
    QTemporaryDir small;
    const QByteArray mountPoint = small.path().toLocal8Bit();
    QCOMPARE(::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m"), 0);
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    qputenv("XDG_DATA_HOME", mountPoint);
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit()); });
    const QString lists = small.path() + "/marvolin";
    QDir().mkpath(lists);
    // The old list and a killed save's copy of the new one fill 70% of the disk.
    const std::string before = ListText("old", 40000);
    const std::string after = ListText("new", 40000);
    WriteBytes(lists + "/database1.txt", before);
    WriteBytes(lists + "/database1.txt.31337.tmp", after);
    Fill(form->ListBox1, SplitLines(after));
    ErrorBoxWatcher watcher;

    Click(form->Button7);

    QCOMPARE(watcher.boxes.size(), 0u);
    QCOMPARE(ReadBytes(lists + "/database1.txt"), after);
    QCOMPARE(ReadBytes(lists + "/database1.txt.bak"), before);
    QCOMPARE(FilesIn(lists), QStringList({"database1.txt", "database1.txt.bak", "database2.txt"}));
}

void TestListFiles::saveKeepsWhatTheUserSetUp_data()
{
    // A list file as users set it up: private, shared with a group, linked
    // into a synced folder. "link" is the link's own text, "" for none.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("mode");
    QTest::newRow("private file") << "" << true << 0600;
    QTest::newRow("file shared with a group") << "" << true << 0640;
    QTest::newRow("write-only file") << "" << true << 0200;
    QTest::newRow("relative link") << "../synced/games.txt" << true << 0600;
    QTest::newRow("absolute link") << "%1/synced/games.txt" << true << 0644;
    QTest::newRow("link to a link") << "../synced/link-to-games" << true << 0600;
    QTest::newRow("dangling link") << "../synced/games.txt" << false << 0;
}

void TestListFiles::saveKeepsWhatTheUserSetUp()
{
    QFETCH(QString, link);
    QFETCH(bool, exists);
    QFETCH(int, mode);
    if (link.contains("%1"))
        link = link.arg(dataHome.path());
    const QString synced = dataHome.path() + "/synced";
    QDir(synced).removeRecursively();
    QDir().mkpath(synced);
    QDir().mkpath(folder());
    const QString real = link.isEmpty() ? DataFile(1) : synced + "/games.txt";
    if (!link.isEmpty()) {
        QVERIFY(QFile::link(link, DataFile(1)));
        if (link.contains("link-to-games"))
            QVERIFY(QFile::link("games.txt", synced + "/link-to-games"));
    }
    if (exists) {
        WriteBytes(real, "Doom\r\n");
        QCOMPARE(::chmod(real.toLocal8Bit().constData(), static_cast<mode_t>(mode)), 0);
    }
    Fill(form->ListBox1, {"Doom", "Quake"});

    QCOMPARE(SaveAndReadErrorBoxes(*form), ""s);

    QCOMPARE(QFileInfo(DataFile(1)).isSymLink(), !link.isEmpty());
    if (!link.isEmpty())
        QCOMPARE(LinkText(DataFile(1)), link);
    if (exists) {
        QCOMPARE(ModeOf(real), static_cast<mode_t>(mode));
        QCOMPARE(ModeOf(real + ".bak"), static_cast<mode_t>(mode));
        // Only root reads a write-only file: its owner first lets itself.
        for (const QString &path : {real, real + ".bak"})
            QCOMPARE(::chmod(path.toLocal8Bit().constData(), static_cast<mode_t>(mode) | S_IRUSR), 0);
        QCOMPARE(ReadBytes(real + ".bak"), "Doom\r\n"s);
    } else {
        QVERIFY(!QFile::exists(real + ".bak"));
    }
    QCOMPARE(ReadBytes(real), "Doom\r\nQuake\r\n"s);
    // Nothing else is left behind in either folder.
    const QStringList expectedLists = link.isEmpty() && exists
                                          ? QStringList{"database1.txt", "database1.txt.bak", "database2.txt"}
                                          : QStringList{"database1.txt", "database2.txt"};
    QCOMPARE(FilesIn(folder()), expectedLists);
    if (!link.isEmpty()) {
        QStringList expectedSynced{"games.txt"};
        if (exists)
            expectedSynced << "games.txt.bak";
        if (link.contains("link-to-games"))
            expectedSynced << "link-to-games";
        QCOMPARE(FilesIn(synced), expectedSynced);
    }
}

void TestListFiles::aFileThatCannotBeReplacedIsFoundBeforeAnyIs_data()
{
    QTest::addColumn<QString>("flag");
    QTest::newRow("append-only") << "+a";
    QTest::newRow("immutable") << "+i";
}

void TestListFiles::aFileThatCannotBeReplacedIsFoundBeforeAnyIs()
{
    QFETCH(QString, flag);
    if (::geteuid() != 0 || QProcess::execute("chattr", {"-V"}) < 0)
        QSKIP("setting a file's flags needs root and chattr");
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "one\r\n");
    WriteBytes(DataFile(2), "two\r\n");
    if (QProcess::execute("chattr", {flag, DataFile(2)}) != 0)
        QSKIP("this file system keeps no such flags");
    const auto unset = qScopeGuard([&] {
        QProcess::execute("chattr", {QString(flag).replace('+', '-'), DataFile(2)});
    });
    Fill(form->ListBox1, {"A"});
    Fill(form->ListBox2, {"B"});

    QCOMPARE(SaveAndReadErrorBoxes(*form),
             "Cannot create file \"" + DataFile(2).toStdString() + "\". Operation not permitted.");

    // The first file was not replaced before the second was found out.
    QCOMPARE(ReadBytes(DataFile(1)), "one\r\n"s);
    QCOMPARE(ReadBytes(DataFile(2)), "two\r\n"s);
    QCOMPARE(FilesIn(folder()), QStringList({"database1.txt", "database2.txt"}));
}

void TestListFiles::aBindMountedListFileSaysWhatStandsInTheWay()
{
    QDir().mkpath(folder());
    QTemporaryDir elsewhere;
    WriteBytes(elsewhere.path() + "/games.txt", "one\r\n");
    WriteBytes(DataFile(1), "");
    const QByteArray file = DataFile(1).toLocal8Bit();
    if (::geteuid() != 0 || ::mount((elsewhere.path() + "/games.txt").toLocal8Bit().constData(), file.constData(),
                                    nullptr, MS_BIND, nullptr) != 0)
        QSKIP("bind-mounting a file needs root");
    const auto unmount = qScopeGuard([&] { ::umount(file.constData()); });
    Fill(form->ListBox1, {"A"});

    QCOMPARE(SaveAndReadErrorBoxes(*form),
             "Cannot create file \"" + file.toStdString() + "\". Is a mount point, which cannot be replaced.");
    QCOMPARE(ReadBytes(DataFile(1)), "one\r\n"s);
    QCOMPARE(FilesIn(folder()), QStringList({"database1.txt"}));
}

void TestListFiles::anotherUsersTrapInASharedFolderIsNotFollowed_data()
{
    // The lists' folder is one anyone may write (sticky, as /tmp is), and
    // another user put there, under a list's name, a link to a file of ours
    // or a file of their own. The save touches neither.
    QTest::addColumn<bool>("link");
    QTest::newRow("another user's link to our file") << true;
    QTest::newRow("another user's file") << false;
}

void TestListFiles::anotherUsersTrapInASharedFolderIsNotFollowed()
{
    QFETCH(bool, link);
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QDir().mkpath(folder());
    QCOMPARE(::chmod(folder().toLocal8Bit().constData(), 01777), 0);
    const QString victim = dataHome.path() + "/victim.txt";
    WriteBytes(victim, "ours\r\n");
    const QByteArray trap = DataFile(1).toLocal8Bit();
    if (link)
        QCOMPARE(::symlink(victim.toLocal8Bit().constData(), trap.constData()), 0);
    else
        WriteBytes(DataFile(1), "theirs\r\n");
    QCOMPARE(::lchown(trap.constData(), kNobody, kNobody), 0);
    Fill(form->ListBox1, {"A"});

    QCOMPARE(SaveAndReadErrorBoxes(*form), "Cannot create file \"" + trap.toStdString() + "\". Permission denied.");

    QCOMPARE(ReadBytes(victim), "ours\r\n"s);
    if (!link)
        QCOMPARE(ReadBytes(DataFile(1)), "theirs\r\n"s);
    QCOMPARE(FilesIn(folder()).filter(".tmp"), QStringList());
}

void TestListFiles::aListFolderAnotherUserMadeIsNotUsed_data()
{
    // The user's data folder is a shared one (sticky, as /tmp is), where
    // another user made the lists' folder first and put in it, under the
    // first list's name, a link to a file of the user's.
    QTest::addColumn<int>("mode");
    QTest::newRow("a folder anyone may write") << 01777;
    QTest::newRow("a folder only its owner may write") << 0755;
}

void TestListFiles::aListFolderAnotherUserMadeIsNotUsed()
{
    QFETCH(int, mode);
    if (::geteuid() != 0)
        QSKIP("acting as two other users needs root");
    constexpr uid_t kOther = 12345;
    const QString shared = dataHome.path() + "/shared", notes = dataHome.path() + "/notes.txt";
    const QString lists = shared + "/marvolin";
    QVERIFY(QDir().mkpath(lists));
    QCOMPARE(::chmod(shared.toLocal8Bit().constData(), 01777), 0);
    WriteBytes(notes, "the user's notes\r\n");
    Chown(notes, kNobody);
    QCOMPARE(::symlink(notes.toLocal8Bit().constData(), (lists + "/database1.txt").toLocal8Bit().constData()), 0);
    QCOMPARE(::lchown((lists + "/database1.txt").toLocal8Bit().constData(), kOther, kOther), 0);
    Chown(lists, kOther);
    QCOMPARE(::chmod(lists.toLocal8Bit().constData(), static_cast<mode_t>(mode)), 0);
    qputenv("XDG_DATA_HOME", shared.toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        QDir(shared).removeRecursively();
    });
    Fill(form->ListBox1, {"Doom"});
    Fill(form->ListBox2, {"Quake"});

    // Nothing is read or written there; the message names the folder and its owner.
    const std::string expected =
        "Cannot open file \"" + lists.toStdString() +
        "\". The folder belongs to another user, \"12345\"; lists are kept only in a folder of your own.";
    QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }), expected);
    QCOMPARE(AsUserWithoutRoot([&] { return LoadAndReadErrorBox(*form, {"Doom"}); }), expected);
    QCOMPARE(ReadBytes(notes), "the user's notes\r\n"s);
    QCOMPARE(FilesIn(lists), QStringList({"database1.txt"}));
}

void TestListFiles::aStateFolderNotTheUsersAloneIsNotUsed_data()
{
    // The user's state folder is not theirs alone, and in it is a stopped
    // save's record that would write a file of its own over the first list.
    // Where the lists' folder takes new files, the state folder is not
    // needed and changes nothing; where it does not, nothing is done.
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<gid_t>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("listsWritable");
    QTest::addColumn<QString>("reason");
    const QString others = "The folder belongs to another user, \"12345\"";
    const QString open = "The folder is \"nobody\"'s, but other users may write to it";
    for (const bool writable : {true, false}) {
        const char *lists = writable ? "" : ", the lists' folder read-only";
        QTest::newRow(("another user's"s + lists).c_str())
            << uid_t{12345} << gid_t{12345} << 0755 << writable << others;
        QTest::newRow(("another user's, anyone may write"s + lists).c_str())
            << uid_t{12345} << gid_t{12345} << 01777 << writable << others;
        QTest::newRow(("the user's, anyone may write"s + lists).c_str())
            << kNobody << gid_t{kNobody} << 0777 << writable << open;
        QTest::newRow(("the user's, another group may write"s + lists).c_str())
            << kNobody << gid_t{0} << 0770 << writable << open;
    }
}

void TestListFiles::aStateFolderNotTheUsersAloneIsNotUsed()
{
    QFETCH(uid_t, owner);
    QFETCH(gid_t, group);
    QFETCH(int, mode);
    QFETCH(bool, listsWritable);
    QFETCH(QString, reason);
    if (::geteuid() != 0)
        QSKIP("giving a folder to another user needs root");
    QDir().mkpath(folder());
    Chown(folder(), kNobody);
    for (int list : {1, 2}) {
        WriteBytes(DataFile(list), list == 1 ? "Doom\r\n" : "Quake\r\n");
        Chown(DataFile(list), kNobody);
    }
    if (!listsWritable)
        QCOMPARE(::chmod(folder().toLocal8Bit().constData(), 0555), 0);
    const auto writable = qScopeGuard([&] { ::chmod(folder().toLocal8Bit().constData(), 0755); });
    QTemporaryDir stateHome;
    Chown(stateHome.path(), kNobody);
    const QString state = stateHome.path() + "/marvolin", theirs = state + "/database1.txt.1.tmp";
    QVERIFY(QDir().mkpath(state));
    WriteBytes(theirs, "planted\r\n");
    const std::string record = "Marvolin commit record 1\nwriteover " + std::to_string(theirs.size()) + ":" +
                               theirs.toStdString() + " " + std::to_string(DataFile(1).size()) + ":" +
                               DataFile(1).toStdString() + "\nend\n";
    WriteBytes(state + "/marvolin-save.commit", record);
    for (const QString &path : {theirs, state + "/marvolin-save.commit", state})
        QCOMPARE(::chown(path.toLocal8Bit().constData(), owner, group), 0);
    QCOMPARE(::chmod(state.toLocal8Bit().constData(), static_cast<mode_t>(mode)), 0);
    qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
    const auto noState = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    Fill(form->ListBox1, {"A"});

    if (listsWritable) {
        // The record there is not followed, and nothing else changes.
        QCOMPARE(AsUserWithoutRoot([&] { return LoadAndReadErrorBox(*form, {"Doom"}); }), ""s);
        Fill(form->ListBox1, {"A"});
        QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }), ""s);
        QCOMPARE(ReadBytes(DataFile(1)), "A\r\n"s);
    } else {
        // Neither a load nor a save follows the record; both name the folder's owner.
        const std::string expected = "Cannot open file \"" + state.toStdString() + "\". " + reason.toStdString() +
                                     "; the records of stopped saves are kept only in a folder of your own.";
        QCOMPARE(AsUserWithoutRoot([&] { return LoadAndReadErrorBox(*form, {"A"}); }), expected);
        QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }), expected);
        QCOMPARE(ReadBytes(DataFile(1)), "Doom\r\n"s);
    }
    QCOMPARE(ReadBytes(state + "/marvolin-save.commit"), record);
    QCOMPARE(ReadBytes(theirs), "planted\r\n"s);
}

void TestListFiles::aListFolderOthersMayWriteIsNotUsed_data()
{
    // The lists' folder is the user's (or root's), but others may write to
    // it, sticky or not: another user could plant a record and a file there.
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<gid_t>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason");
    const QString open = "The folder is \"nobody\"'s, but other users may write to it";
    QTest::newRow("the user's, anyone may write") << kNobody << gid_t{kNobody} << 0777 << open;
    QTest::newRow("the user's, anyone may write, sticky") << kNobody << gid_t{kNobody} << 01777 << open;
    QTest::newRow("the user's, another group may write") << kNobody << gid_t{0} << 0775 << open;
    QTest::newRow("root's, anyone may write")
        << uid_t{0} << gid_t{0} << 01777 << "The folder belongs to another user, \"root\"";
}

void TestListFiles::aListFolderOthersMayWriteIsNotUsed()
{
    QFETCH(uid_t, owner);
    QFETCH(gid_t, group);
    QFETCH(int, mode);
    QFETCH(QString, reason);
    if (::geteuid() != 0)
        QSKIP("acting as another user needs root");
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "Doom\r\n");
    Chown(DataFile(1), kNobody);
    QCOMPARE(::chown(folder().toLocal8Bit().constData(), owner, group), 0);
    QCOMPARE(::chmod(folder().toLocal8Bit().constData(), static_cast<mode_t>(mode)), 0);
    const auto restore = qScopeGuard([&] { ::chmod(folder().toLocal8Bit().constData(), 0755); });
    Fill(form->ListBox1, {"A"});

    const std::string expected = "Cannot open file \"" + folder().toStdString() + "\". " + reason.toStdString() +
                                 "; lists are kept only in a folder of your own.";
    QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }), expected);
    QCOMPARE(AsUserWithoutRoot([&] { return LoadAndReadErrorBox(*form, {"A"}); }), expected);
    QCOMPARE(ReadBytes(DataFile(1)), "Doom\r\n"s);
}

void TestListFiles::rootSavingForAnotherUserLeavesTheirFilesTheirs()
{
    if (::geteuid() != 0)
        QSKIP("saving as root for another user needs root");
    // Root runs Marvolin with another user's home, the data folder not made yet.
    const QString home = dataHome.path() + "/home";
    QVERIFY(QDir().mkpath(home));
    Chown(home, kNobody);
    qunsetenv("XDG_DATA_HOME");
    const QByteArray rootsHome = qgetenv("HOME");
    qputenv("HOME", home.toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", rootsHome);
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        QDir(home).removeRecursively();
    });
    Fill(form->ListBox1, {"Doom"});
    QCOMPARE(SaveAndReadErrorBoxes(*form), ""s);

    for (const char *made : {"/.local", "/.local/share", "/.local/share/marvolin",
                             "/.local/share/marvolin/database1.txt", "/.local/share/marvolin/database2.txt"})
        QVERIFY2(QFileInfo(home + made).ownerId() == kNobody, made);
    // And the user's own next save replaces them.
    Fill(form->ListBox1, {"Quake"});
    QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }), ""s);
    QCOMPARE(ReadBytes(home + "/.local/share/marvolin/database1.txt"), "Quake\r\n"s);
}

void TestListFiles::aLoadWaitsForAnotherProgramsSave_data()
{
    // How long another Marvolin holds the lists' folder for its save, and
    // what the load then says.
    QTest::addColumn<int>("heldMilliseconds");
    QTest::addColumn<QString>("message");
    QTest::newRow("a moment: the load waits, then reads the saved lists") << 300 << "";
    QTest::newRow("too long: the load says so, and changes nothing")
        << 4000 << "Cannot open file \"%1\". Another program is using it; try again in a moment.";
}

void TestListFiles::aLoadWaitsForAnotherProgramsSave()
{
    QFETCH(int, heldMilliseconds);
    QFETCH(QString, message);
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "old\r\n");
    WriteBytes(DataFile(2), "old\r\n");
    Fill(form->ListBox1, {"A"});
    Fill(form->ListBox2, {"B"});
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        // Another Marvolin saving: it holds the folder while it writes.
        const int dir = ::open(folder().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        ::flock(dir, LOCK_EX);
        (void)!::write(ready[1], "x", 1);
        ::usleep(static_cast<useconds_t>(heldMilliseconds) * 1000);
        WriteBytes(DataFile(1), "new\r\n");
        WriteBytes(DataFile(2), "new\r\n");
        ::_exit(0);
    }
    char byte;
    QCOMPARE(::read(ready[0], &byte, 1), 1);

    const std::string said = [&] {
        ErrorBoxWatcher watcher;
        Click(form->Button8);
        return watcher.boxes.empty() ? std::string() : watcher.boxes[0].text.toStdString();
    }();
    ::waitpid(other, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    if (message.isEmpty()) {
        QCOMPARE(said, ""s);
        QCOMPARE(ListEntries(form->ListBox1), (Entries{"new"}));
        QCOMPARE(ListEntries(form->ListBox2), (Entries{"new"}));
    } else {
        QCOMPARE(said, message.arg(folder()).toStdString());
        QCOMPARE(ListEntries(form->ListBox1), (Entries{"A"}));
        QCOMPARE(ListEntries(form->ListBox2), (Entries{"B"}));
    }
}

void TestListFiles::aStoppedSaveThatCannotBeFinishedAtStartLetsTheProgramStart()
{
    // A stopped save's record waits while another program holds the lists'
    // folder past the wait: the program starts all the same.
    form.reset();
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "Doom\r\n");
    WriteBytes(folder() + "/marvolin-save.commit", "");
    const int held = ::open(folder().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    form = ShowMainWindow();
    ::close(held);
    QVERIFY(form);
    QCOMPARE(form->ListBox1->Count(), 0);
    // ... and works.
    Fill(form->ListBox2, {"Quake"});
    ClickRow(form->ListBox2, 0);
    Click(form->Button4);
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"Quake"}));
}

void TestListFiles::aLoadGoesOnWhileAnotherCopyLoads()
{
    // Another copy reading the lists shares the folder: a load need not wait.
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "Doom\r\n");
    WriteBytes(DataFile(2), "Quake\r\n");
    const int reading = ::open(folder().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(reading >= 0);
    QCOMPARE(::flock(reading, LOCK_SH), 0);
    ErrorBoxWatcher watcher;
    Click(form->Button8);
    ::close(reading);
    QCOMPARE(watcher.boxes.size(), 0u);
    QCOMPARE(ListEntries(form->ListBox1), (Entries{"Doom"}));
    QCOMPARE(ListEntries(form->ListBox2), (Entries{"Quake"}));
}

void TestListFiles::saveKeepsTheOwner()
{
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "Doom\r\n");
    Chown(DataFile(1), kNobody);
    Fill(form->ListBox1, {"Quake"});
    Click(form->Button7);
    QCOMPARE(QFileInfo(DataFile(1)).ownerId(), kNobody);
    QCOMPARE(QFileInfo(DataFile(1)).groupId(), kNobody);
    QCOMPARE(ReadBytes(DataFile(1)), "Quake\r\n"s);
}

void TestListFiles::saveKeepsTheGroupWhereItCannotKeepTheOwner()
{
    if (::geteuid() != 0)
        QSKIP("setting up a file of another user in a group of ours needs root");
    // Root's list file, shared with a group the saving user is in: the user
    // may not give the new file to root, but may give it that group.
    constexpr gid_t kShared = 100;
    QDir().mkpath(folder());
    Chown(folder(), kNobody);
    WriteBytes(DataFile(1), "Doom\r\n");
    QCOMPARE(::chown(DataFile(1).toLocal8Bit().constData(), 0, kShared), 0);
    QCOMPARE(::chmod(DataFile(1).toLocal8Bit().constData(), 0664), 0);
    Fill(form->ListBox1, {"Quake"});

    QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }, {kShared}), ""s);

    QCOMPARE(QFileInfo(DataFile(1)).groupId(), kShared);
    QCOMPARE(ModeOf(DataFile(1)), static_cast<mode_t>(0664));
    QCOMPARE(ReadBytes(DataFile(1)), "Quake\r\n"s);
}

void TestListFiles::whatRenamingWouldLoseIsKeptByWritingOver_data()
{
    // List files a user without root has set up so that renaming a new file
    // over one would lose something. "backup" is whether a backup can be
    // kept beside it.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("backup");
    QTest::newRow("read-only folder with writable files") << "read-only folder" << false;
    QTest::newRow("list file with a second name") << "hard link" << true;
    QTest::newRow("list file in a group the user is not in") << "foreign group" << true;
    QTest::newRow("extended attribute") << "attribute" << true;
    QTest::newRow("access control list") << "acl" << true;
}

void TestListFiles::whatRenamingWouldLoseIsKeptByWritingOver()
{
    QFETCH(QString, setup);
    QFETCH(bool, backup);
    if (::geteuid() != 0)
        QSKIP("setting up another user's files needs root");
    QDir().mkpath(folder());
    Chown(folder(), kNobody);
    for (int list : {1, 2}) {
        WriteBytes(DataFile(list), "Doom\r\n");
        Chown(DataFile(list), kNobody);
    }
    const QByteArray file = DataFile(1).toLocal8Bit();
    const QString secondName = dataHome.path() + "/second-name.txt";
    const auto removeSecondName = qScopeGuard([&] { QFile::remove(secondName); });
    std::string acl;
    // Where the lists' folder takes no new files, the save's record and new
    // files go to the user's state folder.
    QTemporaryDir state;
    Chown(state.path(), kNobody);
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    const auto noState = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    if (setup == "read-only folder")
        QCOMPARE(::chmod(folder().toLocal8Bit().constData(), 0555), 0);
    if (setup == "hard link")
        QCOMPARE(::link(file.constData(), secondName.toLocal8Bit().constData()), 0);
    if (setup == "foreign group")
        QCOMPARE(::chown(file.constData(), kNobody, 0), 0);
    if (setup == "attribute" && ::setxattr(file.constData(), "user.origin", "steam", 5, 0) != 0)
        QSKIP("this file system keeps no extended attributes");
    if (setup == "acl") {
        // The kernel's form of "user::rw-, user:12345:rw-, group::r--,
        // mask::rw-, other::---": a version, then tag, permissions, id.
        const auto entry = [&](uint16_t tag, uint16_t permissions, uint32_t id) {
            acl.append(reinterpret_cast<const char *>(&tag), 2);
            acl.append(reinterpret_cast<const char *>(&permissions), 2);
            acl.append(reinterpret_cast<const char *>(&id), 4);
        };
        const uint32_t version = 2, none = 0xFFFFFFFF;
        acl.append(reinterpret_cast<const char *>(&version), 4);
        entry(0x01, 6, none);
        entry(0x02, 6, 12345);
        entry(0x04, 4, none);
        entry(0x10, 6, none);
        entry(0x20, 0, none);
        if (::setxattr(file.constData(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
            QSKIP("this file system keeps no access control lists");
    }
    struct stat before {};
    QCOMPARE(::stat(file.constData(), &before), 0);
    Fill(form->ListBox1, {"Quake"});

    QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }), ""s);

    QCOMPARE(::chmod(folder().toLocal8Bit().constData(), 0755), 0);
    QCOMPARE(ReadBytes(DataFile(1)), "Quake\r\n"s);
    QCOMPARE(ReadBytes(DataFile(2)), ""s);
    QCOMPARE(Describe(DataFile(1) + ".bak"), backup ? "Doom\r\n"s : "<missing>"s);
    struct stat after {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    if (setup == "hard link")
        QCOMPARE(ReadBytes(secondName), "Quake\r\n"s);
    char value[256];
    if (setup == "attribute")
        QCOMPARE(std::string(value, static_cast<std::size_t>(std::max<ssize_t>(
                                        0, ::getxattr(file.constData(), "user.origin", value, sizeof value)))),
                 "steam"s);
    if (setup == "acl")
        QCOMPARE(
            std::string(value, static_cast<std::size_t>(std::max<ssize_t>(
                                   0, ::getxattr(file.constData(), "system.posix_acl_access", value, sizeof value)))),
            acl);
    QCOMPARE(FilesIn(folder()).filter(".tmp"), QStringList());
    QCOMPARE(FilesIn(state.path() + "/marvolin"), QStringList());
    // The lists replaced are kept as a generation: beside them, or where
    // their folder takes no new files, in the state folder (a copy).
    const QString backups = (backup ? folder() : state.path() + "/marvolin") + "/backups";
    const QStringList generations = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(generations.size(), 1);
    QCOMPARE(ReadBytes(backups + "/" + generations.front() + "/database1.txt"), "Doom\r\n"s);
    QCOMPARE(ReadBytes(backups + "/" + generations.front() + "/database2.txt"), "Doom\r\n"s);
}

void TestListFiles::aListFileWithALongNameIsSavedAndBackedUp()
{
    // A list linked to a file whose name is as long as most file systems
    // allow but for its backup's ".bak": no temporary name may be longer.
    QDir().mkpath(folder());
    const QString longName = QString(236, 'g') + ".txt";
    WriteBytes(folder() + "/" + longName, "Doom\r\n");
    QVERIFY(QFile::link(longName, DataFile(1)));
    Fill(form->ListBox1, {"Quake"});

    QCOMPARE(SaveAndReadErrorBoxes(*form), ""s);
    Fill(form->ListBox1, {"Quake", "Heretic"});
    QCOMPARE(SaveAndReadErrorBoxes(*form), ""s);

    QCOMPARE(ReadBytes(folder() + "/" + longName), "Quake\r\nHeretic\r\n"s);
    QCOMPARE(ReadBytes(folder() + "/" + longName + ".bak"), "Doom\r\n"s);
    QCOMPARE(FilesIn(folder()), QStringList({"database1.txt", "database2.txt", longName, longName + ".bak"}));
}

void TestListFiles::killedAtEachRenameOfAFirstSaveKeepsWholeLists_data()
{
    // A run's first save renames its commit record into place, then the two
    // backups, the generation of the lists it replaces, then the two lists;
    // the kill comes as the Nth rename begins.
    QTest::addColumn<int>("rename");
    QTest::newRow("before the record's") << 1;
    QTest::newRow("before the first backup's") << 2;
    QTest::newRow("between the backups'") << 3;
    QTest::newRow("before the generation's") << 4;
    QTest::newRow("before the first list's") << 5;
    QTest::newRow("between the lists'") << 6;
}

void TestListFiles::killedAtEachRenameOfAFirstSaveKeepsWholeLists()
{
    QFETCH(int, rename);
    if (QStandardPaths::findExecutable("strace").isEmpty())
        QSKIP("killing at a chosen system call needs strace");
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "last run 1\r\n");
    WriteBytes(DataFile(2), "last run 2\r\n");
    WriteBytes(DataFile(1) + ".bak", "run before 1\r\n");
    WriteBytes(DataFile(2) + ".bak", "run before 2\r\n");
    QTemporaryDir source;
    QDir().mkpath(source.path() + "/marvolin");
    WriteBytes(source.path() + "/marvolin/database1.txt", "this run 1\r\n");
    WriteBytes(source.path() + "/marvolin/database2.txt", "this run 2\r\n");
    QProcess child;
    child.start("strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                           QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(rename),
                           QCoreApplication::applicationFilePath(), kChildSaveForeverArgument, source.path()});
    QVERIFY(child.waitForFinished(30000));

    // Every file whole, of one save or the one before; once the record is
    // in place, the next start finishes the save: all four are new.
    // 1 for the newer, 0 for the older, -1 for anything else.
    const auto generations = [&] {
        const auto generation = [&](const QString &path, const char *newer, const char *older) {
            const std::string bytes = ReadBytes(path);
            return bytes == newer ? 1 : bytes == older ? 0 : -1;
        };
        return std::vector<int>{generation(DataFile(1) + ".bak", "last run 1\r\n", "run before 1\r\n"),
                                generation(DataFile(2) + ".bak", "last run 2\r\n", "run before 2\r\n"),
                                generation(DataFile(1), "this run 1\r\n", "last run 1\r\n"),
                                generation(DataFile(2), "this run 2\r\n", "last run 2\r\n")};
    };
    // The lists replaced are kept together once the record is in place.
    const auto kept = [&] {
        const QStringList names = QDir(folder() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (names.filter(".tmp").size() == names.size())
            return "none"s;
        const QString generation = folder() + "/backups/" + names.front();
        return names.size() == 1 ? ReadBytes(generation + "/database1.txt") + ReadBytes(generation + "/database2.txt")
                                 : "several"s;
    };
    QCOMPARE(generations(), (std::vector<int>{rename >= 3, rename >= 4, rename >= 6, 0}));
    QCOMPARE(kept(), rename >= 5 ? "last run 1\r\nlast run 2\r\n"s : "none"s);
    form = ShowMainWindow();
    QCOMPARE(generations(), std::vector<int>(4, rename >= 2));
    QCOMPARE(kept(), rename >= 2 ? "last run 1\r\nlast run 2\r\n"s : "none"s);

    Fill(form->ListBox1, {"next"});
    QCOMPARE(SaveAndReadErrorBoxes(*form), ""s);
    QCOMPARE(ReadBytes(DataFile(1)), "next\r\n"s);
    QCOMPARE(ReadBytes(DataFile(2)), ""s);
    QCOMPARE(FilesIn(folder()).filter(".tmp"), QStringList());
}

void TestListFiles::backupIsACopyWhereNoLinkCanBeMade()
{
    // A list file with as many hard links as its file system allows: no
    // link to it can be made for the backup, as on a file system without
    // hard links.
    QDir().mkpath(folder() + "/links");
    WriteBytes(DataFile(1), "Doom\r\n");
    QCOMPARE(::chmod(DataFile(1).toLocal8Bit().constData(), 0640), 0);
    const QByteArray file = DataFile(1).toLocal8Bit();
    const auto unlinkAll = qScopeGuard([&] { QDir(folder() + "/links").removeRecursively(); });
    int error = 0;
    for (int i = 0; i < 1'000'000 && error == 0; ++i)
        if (::link(file.constData(), (folder() + "/links/" + QString::number(i)).toLocal8Bit().constData()) != 0)
            error = errno;
    if (error != EMLINK)
        QSKIP("this file system does not limit hard links");
    Fill(form->ListBox1, {"Quake"});

    QCOMPARE(SaveAndReadErrorBoxes(*form), ""s);

    QCOMPARE(ReadBytes(DataFile(1)), "Quake\r\n"s);
    QCOMPARE(ReadBytes(DataFile(1) + ".bak"), "Doom\r\n"s);
    QCOMPARE(ModeOf(DataFile(1) + ".bak"), static_cast<mode_t>(0640));
    QCOMPARE(FilesIn(folder()), QStringList({"database1.txt", "database1.txt.bak", "database2.txt"}));
}

void TestListFiles::backupHoldsTheListFromBeforeThisRun()
{
    QDir().mkpath(folder());
    WriteBytes(DataFile(1), "from the last run\r\n");
    WriteBytes(DataFile(2), "completed before\r\n");
    Fill(form->ListBox1, {"first save"});
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1) + ".bak"), "from the last run\r\n"s);
    QCOMPARE(ReadBytes(DataFile(2) + ".bak"), "completed before\r\n"s);

    // Later saves of the same run leave the backups alone.
    Fill(form->ListBox1, {"second save"});
    Click(form->Button7);
    QCOMPARE(ReadBytes(DataFile(1)), "second save\r\n"s);
    QCOMPARE(ReadBytes(DataFile(1) + ".bak"), "from the last run\r\n"s);
    QCOMPARE(ReadBytes(DataFile(2) + ".bak"), "completed before\r\n"s);

    // A list saved by another program meanwhile is what the next save backs
    // up; the save says where that version is kept.
    const QString changed = "was changed by another program since it was loaded or saved here";
    WriteBytes(DataFile(1), "edited by hand\r\n");
    QVERIFY(QString::fromStdString(SaveAndReadErrorBoxes(*form)).contains(changed));
    QCOMPARE(ReadBytes(DataFile(1) + ".bak"), "edited by hand\r\n"s);
    QCOMPARE(ReadBytes(DataFile(2) + ".bak"), "completed before\r\n"s);

    // Even one that keeps the file's size and time of modification.
    const QByteArray name = DataFile(1).toLocal8Bit();
    struct stat before {};
    QCOMPARE(::stat(name.constData(), &before), 0);
    const std::string sameSize(static_cast<std::size_t>(before.st_size) - 2, 'z');
    const int fd = ::open(name.constData(), O_WRONLY);
    QCOMPARE(::pwrite(fd, sameSize.data(), sameSize.size(), 0), static_cast<ssize_t>(sameSize.size()));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::futimens(fd, times), 0);
    ::close(fd);
    QVERIFY(QString::fromStdString(SaveAndReadErrorBoxes(*form)).contains(changed));
    QCOMPARE(ReadBytes(DataFile(1) + ".bak"), sameSize + "\r\n");
}

void TestListFiles::userWithoutRootMeetsTheReasonForAFailedSave_data()
{
    // Set-ups a user without root cannot save into: "file" is a list file
    // that is not theirs to write, "folder" a data folder they cannot
    // create, "unflushable" a folder they may add files to but not read.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<std::string>("file1After");
    QTest::newRow("read-only list file") << "file"
                                         << "Cannot create file \"%1/database1.txt\". Permission denied."
                                         << "Doom\r\n"s;
    QTest::newRow("folder that cannot be created") << "folder"
                                                   << "Cannot create file \"%1/database1.txt\". Permission denied."
                                                   << "<missing>"s;
    // The lists were saved: the message says only the flush could not be made.
    QTest::newRow("folder that cannot be flushed")
        << "unflushable"
        << "Saved, but cannot flush folder \"%1\" to disk. Permission denied."
        << "Quake\r\n"s;
}

void TestListFiles::userWithoutRootMeetsTheReasonForAFailedSave()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(std::string, file1After);
    const uid_t user = ::geteuid() == 0 ? kNobody : ::geteuid();
    if (setup != "folder") {
        QDir().mkpath(folder());
        Chown(folder(), user);
    }
    if (setup == "file") {
        WriteBytes(DataFile(1), "Doom\r\n");
        Chown(DataFile(1), user);
        QCOMPARE(::chmod(DataFile(1).toLocal8Bit().constData(), 0444), 0);
    }
    if (setup == "unflushable")
        QCOMPARE(::chmod(folder().toLocal8Bit().constData(), 0300), 0);
    const QByteArray parent = dataHome.path().toLocal8Bit();
    if (setup == "folder")
        QCOMPARE(::chmod(parent.constData(), 0555), 0);
    const auto restore = qScopeGuard([&] { ::chmod(parent.constData(), 0755); });
    Fill(form->ListBox1, {"Quake"});

    const QString expected = message.contains("%1") ? message.arg(folder()) : message;
    QCOMPARE(AsUserWithoutRoot([&] { return SaveAndReadErrorBoxes(*form); }), expected.toStdString());

    if (setup == "unflushable")
        QCOMPARE(::chmod(folder().toLocal8Bit().constData(), 0700), 0);
    QCOMPARE(ReadBytes(DataFile(1)), file1After);
    if (setup != "folder")
        QCOMPARE(FilesIn(folder()).filter(".tmp"), QStringList());
}

void TestListFiles::pathsThatAreNotUtf8AreUsedByteForByte()
{
    const QByteArray home = dataHome.path().toLocal8Bit() + "/\xff\xfe-lists";
    qputenv("XDG_DATA_HOME", home);
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        // Qt's own folder removal would decode the name; remove by bytes.
        for (const char *file : {"/marvolin/database1.txt", "/marvolin/database2.txt"})
            ::unlink((home + file).constData());
        ::rmdir((home + "/marvolin").constData());
        ::rmdir(home.constData());
    });
    Fill(form->ListBox1, {"Doom"});
    Click(form->Button7);
    struct stat info {};
    QCOMPARE(::stat((home + "/marvolin/database1.txt").constData(), &info), 0);
    QCOMPARE(info.st_size, 6);
    // No other folder was made, with the bytes replaced by U+FFFD.
    QVERIFY(!QFileInfo::exists(dataHome.path() + "/" + QString(2, QChar::ReplacementCharacter) + "-lists"));
}

void TestListFiles::shortWriteKeepsThePreviousFile_data()
{
    // A list file renamed over, or one with a second name, which is
    // written over: neither is touched when the new list cannot be written.
    QTest::addColumn<bool>("secondName");
    QTest::newRow("replaced by renaming") << false;
    QTest::newRow("written over") << true;
}

void TestListFiles::shortWriteKeepsThePreviousFile()
{
    QFETCH(bool, secondName);
    QDir().mkpath(folder());
    const std::string previous = "Doom\r\nQuake\r\n";
    WriteBytes(DataFile(1), previous);
    WriteBytes(DataFile(2), "kept\r\n");
    const QString other = dataHome.path() + "/second-name.txt";
    QFile::remove(other);
    if (secondName)
        QCOMPARE(::link(DataFile(1).toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({kChildSaveArgument});
    child.setChildProcessModifier([] {
        // A real short write: the system stops taking bytes past 64 KiB,
        // and would end the program with SIGXFSZ unless it ignores it.
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start();
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    // The file, and the reason the system gave.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput().trimmed()),
             QStringLiteral("Stream write error in file \"%1\". File too large.").arg(DataFile(1)));
    QCOMPARE(ReadBytes(DataFile(1)), previous);
    QCOMPARE(ReadBytes(DataFile(2)), "kept\r\n"s);
    QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"database1.txt", "database2.txt"}));
    if (secondName)
        QCOMPARE(ReadBytes(other), previous);
    QFile::remove(other);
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
    QVERIFY(Native(form->ListBox1)->viewport()->updatesEnabled());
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

// The tests that need root for what they set up (each skips without it),
// and one that sets up more as root. "--needing-root" runs those alone, and
// without root says so and ends with 77 (skipped); "--not-needing-root" runs
// the others.
const QStringList kNeedingRoot = {
    "saveClearsWhatKilledSavesLeft",
    "leftoversOfAKilledSaveDoNotFillTheDisk",
    "saveKeepsTheOwner",
    "aFileThatCannotBeReplacedIsFoundBeforeAnyIs",
    "aBindMountedListFileSaysWhatStandsInTheWay",
    "anotherUsersTrapInASharedFolderIsNotFollowed",
    "aListFolderAnotherUserMadeIsNotUsed",
    "rootSavingForAnotherUserLeavesTheirFilesTheirs",
    "saveKeepsTheGroupWhereItCannotKeepTheOwner",
    "whatRenamingWouldLoseIsKeptByWritingOver",
};
const QStringList kAlsoWithoutRoot = {"saveClearsWhatKilledSavesLeft"};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kChildSaveArgument) == 0)
        return SaveAsChild();
    if (argc > 2 && qstrcmp(argv[1], kChildSaveForeverArgument) == 0)
        return SaveForeverAsChild(argv[2]);
    TestListFiles test;
    QStringList arguments = application.arguments();
    if (arguments.size() > 1 && (arguments[1] == "--needing-root" || arguments[1] == "--not-needing-root")) {
        const bool needingRoot = arguments.takeAt(1) == "--needing-root";
        if (needingRoot && ::geteuid() != 0) {
            std::printf("SKIP: these tests need root: %s\n", qPrintable(kNeedingRoot.join(", ")));
            return 77;
        }
        const QMetaObject &tests = TestListFiles::staticMetaObject;
        qsizetype found = 0;
        for (int i = tests.methodOffset(); i < tests.methodCount(); ++i) {
            const QMetaMethod method = tests.method(i);
            const QString name = QString::fromLatin1(method.name());
            if (method.access() != QMetaMethod::Private || method.methodType() != QMetaMethod::Slot ||
                name.endsWith("_data") || name.startsWith("init") || name.startsWith("cleanup"))
                continue;
            found += kNeedingRoot.contains(name) ? 1 : 0;
            if (needingRoot ? kNeedingRoot.contains(name)
                            : !kNeedingRoot.contains(name) || kAlsoWithoutRoot.contains(name))
                arguments << name;
        }
        if (found != kNeedingRoot.size())
            qFatal("a test named among those needing root is not one of the tests");
    }
    return QTest::qExec(&test, arguments);
}

#include "tst_listfiles.moc"
