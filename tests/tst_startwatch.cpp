// SPDX-License-Identifier: GPL-3.0-or-later
// The start watch, in child sessions of this program that start under an
// address space limit and then meet a real fault: a thread that cannot be
// made, memory that runs short, a plugin that is not there, a crash, a slow
// start. Each ends as a user should see it: one true line and exit code 1
// where memory ran out, the fault as it is where it did not.
#include "StartWatch.h"
#include "widgets/TApplication.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <barrier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace marvolin;

namespace {

constexpr const char *kChild = "--child";

std::size_t AddressSpaceUsed()
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1)
        qFatal("cannot read /proc/self/statm");
    std::fclose(statm);
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

void LimitAddressSpace(std::size_t bytes)
{
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        qFatal("cannot limit the address space");
}

// A limit that leaves this much room above what is in use, once what Qt
// started with the application (its painting threads) has settled.
void LeaveRoom(std::size_t bytes)
{
    std::size_t used = AddressSpaceUsed();
    for (int i = 0; i < 100; ++i) {
        QThread::msleep(10);
        if (const std::size_t now = std::exchange(used, AddressSpaceUsed()); now == used)
            break;
    }
    LimitAddressSpace(used + bytes);
}

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Room enough for anything the start does: the start is watched as under a
// limit, and nothing runs short.
constexpr std::size_t kPlenty = std::size_t{64} << 30;

// The C library's arenas in use (malloc_info's heaps).
int Arenas()
{
    char *text = nullptr;
    std::size_t size = 0;
    std::FILE *info = open_memstream(&text, &size);
    malloc_info(0, info);
    std::fclose(info);
    int heaps = 0;
    for (const char *at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++heaps;
    std::free(text);
    return heaps;
}

// Eight threads allocating at once, each while the others hold theirs.
int ArenasOfEightThreads()
{
    constexpr int kThreads = 8;
    std::barrier allocated(kThreads + 1), counted(kThreads + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            std::unique_ptr<char[]> block(new char[100]);
            allocated.arrive_and_wait();
            counted.arrive_and_wait();
        });
    allocated.arrive_and_wait();
    const int arenas = Arenas();
    counted.arrive_and_wait();
    for (std::thread &thread : threads)
        thread.join();
    return arenas;
}

// As GLib writes its memory errors: straight to the file, past Qt.
void WriteToStandardError(const std::string &text)
{
    if (::write(STDERR_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::abort();
}

// What a child session does while its start is watched, before the start
// is over (the application runs with no window, so that is at once).
int RunChild(int argc, char **argv, const std::string &what)
{
    const bool unlimited = what.starts_with("unlimited ");
    // All but the unlimited ones start under a limit with room to spare,
    // which turns the watch on; a tight one is set once the application is
    // made ("tight, no plugin" has to fail inside it).
    if (!unlimited)
        LimitAddressSpace(what == "tight, no plugin" ? AddressSpaceUsed() + 48 * kMiB : kPlenty);
    TApplication application(argc, argv);
    if (what.ends_with("threads")) {
        const QThreadPool *pool = QThreadPool::globalInstance();
        std::printf("painting threads: %d, kept for %d ms\narenas: %d\n", pool->maxThreadCount(), pool->expiryTimeout(),
                    ArenasOfEightThreads());
    } else if (what.ends_with("to finish")) {
        // The room the rest of the start needs, asked for as the
        // application object asks once it is made.
        LeaveRoom((what.starts_with("tight") ? 8 : 48) * kMiB);
        StartWatch::RequireRoomToFinish();
    } else if (what == "a thread") {
        LeaveRoom(kMiB);
        QThread thread;
        thread.start();
        thread.quit();
        thread.wait();
    } else if (what.starts_with("said")) {
        qWarning("said by Qt");
        WriteToStandardError("written by a library itself\n");
        if (what == "said, start cut short")
            ::_exit(0);
    } else if (what == "room") {
        // Too little room left for an arena of the C library's (64 MiB),
        // which a thread of Qt's may make at any time, even once 32 more are free.
        LeaveRoom(16 * kMiB);
        static std::size_t held = 0;
        held = AddressSpaceUsed();
        QTimer::singleShot(0, [] {
            const std::size_t now = AddressSpaceUsed();
            std::printf("given up once started: %td MiB\n", static_cast<std::ptrdiff_t>(held - now) / 1048576);
        });
    } else {
        if (what.starts_with("tight"))
            LeaveRoom(kMiB);
        if (what.find("written") != std::string::npos)
            WriteToStandardError("***MEMORY-ERROR***: a library's own line\n");
        if (what.ends_with("crash"))
            std::raise(SIGSEGV);
        else if (what.ends_with("abort"))
            std::abort();
        else if (what.ends_with("slow start"))
            std::raise(SIGALRM); // what the watch's alarm sends when the start takes long
    }
    std::fflush(stdout);
    QTimer::singleShot(0, [] { Halt(0); });
    return application.Run();
}

struct Ending {
    int code;
    bool crashed;
    QStringList said; // standard error's lines
    QString printed;
};

Ending RunChild(const QString &what, const QStringList &environment = {})
{
    QProcess child;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // A session's runtime folder of its own, or Qt says it has none.
    const QTemporaryDir runtime;
    variables.insert("XDG_RUNTIME_DIR", runtime.path());
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    child.setProcessEnvironment(variables);
    child.start(QCoreApplication::applicationFilePath(), {kChild, what});
    if (!child.waitForFinished(60000))
        return {-1, false, {"<no end>"}, {}};
    const QString said = QString::fromLocal8Bit(child.readAllStandardError());
    return {child.exitCode(), child.exitStatus() == QProcess::CrashExit, said.split('\n', Qt::SkipEmptyParts),
            QString::fromLocal8Bit(child.readAllStandardOutput())};
}

bool Sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

class TestStartWatch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aFaultDuringTheStartEndsAsItIs_data();
    void aFaultDuringTheStartEndsAsItIs();
    void whatIsSaidIsHeldUntilTheStartIsOver_data();
    void whatIsSaidIsHeldUntilTheStartIsOver();
    void underALimitFewArenasAndLastingPaintingThreads_data();
    void underALimitFewArenasAndLastingPaintingThreads();
    void roomHeldBackIsGivenUpOnceTheStartIsOver();
};

void TestStartWatch::init()
{
    // AddressSanitizer's shadow memory does not fit under a limit.
    if (Sanitized())
        QSKIP("address space limits are not for a sanitized build");
}

void TestStartWatch::aFaultDuringTheStartEndsAsItIs_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<QStringList>("lines"); // what standard error says, each line as it starts
    const QString program = QStringLiteral("tst_startwatch: ");
    const QString memory = program + "not enough memory to start";
    const QString crashed = program + "crashed while starting (";
    const QString library = QStringLiteral("***MEMORY-ERROR***: a library's own line");
    QTest::newRow("a thread that cannot be made")
        << "a thread" << QStringList() << 1 << false << QStringList{memory + " (QThread::start: Thread creation error"};
    QTest::newRow("too little room to finish")
        << "tight, room to finish" << QStringList() << 1 << false << QStringList{memory + " ("};
    QTest::newRow("room enough to finish") << "roomy, room to finish" << QStringList() << 0 << false << QStringList();
    QTest::newRow("a crash, memory short") << "tight, crash" << QStringList() << 1 << false << QStringList{memory};
    QTest::newRow("a crash, room enough")
        << "roomy, crash" << QStringList() << 0 << true << QStringList{crashed + "Segmentation fault)"};
    QTest::newRow("a library's line and a crash, memory short")
        << "tight, written, crash" << QStringList() << 1 << false << QStringList{memory};
    QTest::newRow("a library's line and a crash, room enough")
        << "roomy, written, crash" << QStringList() << 0 << true << QStringList{library, crashed};
    QTest::newRow("an abort, memory short") << "tight, abort" << QStringList() << 1 << false << QStringList{memory};
    QTest::newRow("an abort, room enough")
        << "roomy, abort" << QStringList() << 0 << true << QStringList{crashed + "Aborted)"};
    QTest::newRow("a slow start, memory short")
        << "tight, slow start" << QStringList() << 1 << false << QStringList{memory};
    QTest::newRow("a slow start, room enough") << "roomy, slow start" << QStringList() << 0 << false << QStringList();
    const QStringList noPlugin{"QT_QPA_PLATFORM=no-such-platform"};
    QTest::newRow("no plugin, memory short") << "tight, no plugin" << noPlugin << 1 << false << QStringList{memory};
    QTest::newRow("no plugin, room enough")
        << "roomy, no plugin" << noPlugin << 1 << false << QStringList{program + "cannot start ("};
}

void TestStartWatch::aFaultDuringTheStartEndsAsItIs()
{
    QFETCH(QString, what);
    QFETCH(QStringList, environment);
    QFETCH(int, code);
    QFETCH(bool, crashed);
    QFETCH(QStringList, lines);

    const Ending ending = RunChild(what, environment);

    QCOMPARE(ending.crashed, crashed);
    if (!crashed)
        QCOMPARE(ending.code, code);
    QCOMPARE(ending.said.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(ending.said[i].startsWith(lines[i]), qPrintable(ending.said.join('\n')));
        // A line that names memory names nothing else.
        if (!lines[i].contains("memory"))
            QVERIFY2(!ending.said[i].contains("memory"), qPrintable(ending.said[i]));
    }
}

void TestStartWatch::whatIsSaidIsHeldUntilTheStartIsOver_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("the start goes on") << "said" << QStringList{"written by a library itself", "said by Qt"};
    QTest::newRow("the start cut short") << "said, start cut short" << QStringList();
}

void TestStartWatch::whatIsSaidIsHeldUntilTheStartIsOver()
{
    QFETCH(QString, what);
    QFETCH(QStringList, said);

    const Ending ending = RunChild(what);

    QCOMPARE(ending.code, 0);
    QCOMPARE(ending.said, said);
}

void TestStartWatch::underALimitFewArenasAndLastingPaintingThreads_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("limited");
    QTest::newRow("under a limit") << "roomy, threads" << true;
    QTest::newRow("without one") << "unlimited threads" << false;
}

void TestStartWatch::underALimitFewArenasAndLastingPaintingThreads()
{
    QFETCH(QString, what);
    QFETCH(bool, limited);

    const Ending ending = RunChild(what);

    QCOMPARE(ending.code, 0);
    QRegularExpressionMatch seen =
        QRegularExpression("painting threads: (\\d+), kept for (-?\\d+) ms\narenas: (\\d+)").match(ending.printed);
    QVERIFY2(seen.hasMatch(), qPrintable(ending.printed));
    const int threads = seen.captured(1).toInt(), keptFor = seen.captured(2).toInt(), arenas = seen.captured(3).toInt();
    if (limited) {
        QVERIFY2(threads <= 2, qPrintable(ending.printed));
        QCOMPARE(keptFor, -1); // made once, never let go to be made again
        QCOMPARE(arenas, 1);   // the main one, shared
    } else {
        // Eight threads allocating at once get arenas of their own.
        QVERIFY2(arenas > 2, qPrintable(ending.printed));
        QVERIFY2(keptFor >= 0, qPrintable(ending.printed));
    }
}

void TestStartWatch::roomHeldBackIsGivenUpOnceTheStartIsOver()
{
    const Ending ending = RunChild("room");

    QCOMPARE(ending.code, 0);
    const QRegularExpressionMatch seen =
        QRegularExpression("given up once started: (-?\\d+) MiB").match(ending.printed);
    QVERIFY2(seen.hasMatch(), qPrintable(ending.printed));
    // 32 MiB for what Qt makes only later (less a thread's stack Qt may
    // make meanwhile).
    QVERIFY2(seen.captured(1).toInt() >= 16, qPrintable(ending.printed));
}

int main(int argc, char *argv[])
{
    if (argc > 2 && std::string(argv[1]) == kChild) {
        const std::string what = argv[2];
        argc = 1;
        return RunChild(argc, argv, what);
    }
    QCoreApplication application(argc, argv);
    TestStartWatch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startwatch.moc"
