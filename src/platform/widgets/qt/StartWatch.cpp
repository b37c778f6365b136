// SPDX-License-Identifier: GPL-3.0-or-later
// What would end the program's start with an abort, a crash or a hang ends
// it with one line instead.
#include "StartWatch.h"

#include <QEvent>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace marvolin {

namespace {

// A message Qt gave while the watch was on, held to be passed on once the
// start is over.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category, message;
    int line;
};
// As the program was started (its first argument): the lines it ends with
// name it, as a command's messages do.
const char *programPath = "";
std::vector<HeldMessage> *heldMessages = nullptr; // guarded by holding: Qt's threads give messages too
std::mutex holding;
QtMessageHandler before = nullptr;
bool platformOpen = false, started = false, displayUnreachable = false;

// Painting threads Qt keeps under an address space limit: each costs its
// stack.
constexpr int kLimitedPaintingThreads = 2;

// Under a limit, address space left below this is too little for what the
// libraries reserve at once (a thread's stack, an arena of the C library,
// a font file mapped whole): a failure then is memory running out. With
// more left, it is something else, and said as it is.
constexpr std::size_t kShortOfRoom = std::size_t{64} << 20;

// Under a limit, the start holds this much address space back, and gives
// it up once the window is painted: what Qt makes only later (the
// keyboard's compose table at the first key, the error box, the read-me
// window, a load's thread) then has room, and a start near the limit ends
// in "not enough memory to start" instead of a crash with the window open.
constexpr std::size_t kRoomAfterStart = std::size_t{32} << 20;
void *heldBack = nullptr;

// Room the rest of the start needs once the application object is made
// and its threads started: the forms and their first paint took 11 to 12
// MiB here; with less, the start would end wherever a library meets the
// limit (GLib, out of memory on a D-Bus thread, logs that it is, which
// allocates, until that thread's stack runs out: a crash no handler sees).
constexpr std::size_t kRoomToFinishStart = std::size_t{32} << 20;
std::size_t pageSize = 4096;

bool AddressSpaceLimited()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// Address space left under the limit (the most there is where none is
// set). Safe in a signal handler: system calls and no allocation.
std::size_t RoomLeft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    // The first number of statm is the size of the address space in pages.
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0; // most likely no memory to open it with
    char text[64];
    const ssize_t length = ::read(file, text, sizeof text - 1);
    ::close(file);
    std::size_t pages = 0;
    for (ssize_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + static_cast<std::size_t>(text[i] - '0');
    const std::size_t used = pages * pageSize;
    return limit.rlim_cur > used ? static_cast<std::size_t>(limit.rlim_cur) - used : 0;
}

bool ShortOfMemory()
{
    return RoomLeft() < kShortOfRoom;
}

// What the libraries below Qt write to standard error themselves while the
// program starts (GLib's "***MEMORY-ERROR***", say) is held in a file in
// memory, beside what Qt said, and passed on once the start is over; a
// start that ends says its one line instead. Safe in a signal handler.
int realError = -1, heldError = -1;

void GiveBackStandardError(bool passOn)
{
    if (realError < 0)
        return;
    if (passOn && ::lseek(heldError, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t length;
        while ((length = ::read(heldError, buffer, sizeof buffer)) > 0)
            if (::write(realError, buffer, static_cast<std::size_t>(length)) != length)
                break;
    }
    ::dup2(realError, STDERR_FILENO);
    ::close(realError);
    ::close(heldError);
    realError = heldError = -1;
}

void HoldStandardError()
{
    std::fflush(stderr);
    heldError = ::memfd_create("start-watch", MFD_CLOEXEC);
    realError = heldError < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (realError < 0 || ::dup2(heldError, STDERR_FILENO) < 0) {
        if (heldError >= 0)
            ::close(heldError);
        if (realError >= 0)
            ::close(realError);
        realError = heldError = -1;
    }
}

[[noreturn]] void End(const std::string &why)
{
    GiveBackStandardError(false);
    const char *slash = std::strrchr(programPath, '/');
    std::fprintf(stderr, "%s: %s\n", slash ? slash + 1 : programPath, why.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

std::string OutOfMemory(const std::string &detail)
{
    return (started ? "out of memory (" : "not enough memory to start (") + detail + ")";
}

// What Qt says when its X connection is gone, and then exits: code 3 is
// libxcb's "not enough memory" (XCB_CONN_CLOSED_MEM_INSUFFICIENT).
constexpr const char *kXcbBroken = "The X11 connection broke";
bool XcbOutOfMemory(const std::string &text)
{
    return text.find("(error 3)") != std::string::npos || text.find("(code 3)") != std::string::npos;
}

// Before the platform is open: Qt found none it could start. Every display
// named is out of reach, or a plugin could not be loaded (what it last
// said, which may be that memory ran out).
[[noreturn]] void NoPlatform(const std::string &text)
{
    if (!displayUnreachable) {
        const std::lock_guard<std::mutex> hold(holding);
        const std::string why = heldMessages->empty() ? text.substr(0, text.find('\n')) : heldMessages->back().message;
        End(ShortOfMemory() ? OutOfMemory(why) : "cannot start (" + why + ")");
    }
    std::string why;
    for (const char *variable : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(variable); value && *value)
            why += (why.empty() ? "cannot reach " : " or ") + std::string(variable) + '=' + value;
    GiveBackStandardError(false);
    SayNoDisplay(programPath, why.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

void Watch(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const std::string text = message.toStdString();
    // What Qt's platform plugins say when their display cannot be reached.
    if (text.find("could not connect to display") != std::string::npos ||
        text.starts_with("Failed to create wl_display"))
        displayUnreachable = true;
    if (type == QtFatalMsg && !platformOpen)
        NoPlatform(text);
    // A thread Qt needs and cannot make (its D-Bus connection, say, would
    // wait for it for ever): memory, or the threads allowed, ran out.
    if (text.starts_with("QThread::start: Thread creation error"))
        End(OutOfMemory(text));
    // Qt exits once it has said its X connection broke: here with one line.
    if (text.starts_with(kXcbBroken))
        End(XcbOutOfMemory(text) || ShortOfMemory() ? OutOfMemory(text) : "cannot start (" + text + ")");
    // A window without the memory to paint in (it would stay blank), or
    // Qt's own end, where memory is what ran out.
    if ((type == QtFatalMsg || text.starts_with("QPainter::begin: Paint device returned engine == 0")) &&
        ShortOfMemory())
        End(OutOfMemory(text.substr(0, text.find('\n'))));
    if (type == QtFatalMsg) {
        qInstallMessageHandler(before);
        qt_message_output(type, context, message);
        return;
    }
    const auto copy = [](const char *s) { return std::string(s ? s : ""); };
    const std::lock_guard<std::mutex> hold(holding);
    if (heldMessages)
        heldMessages->push_back(
            HeldMessage{type, copy(context.file), copy(context.function), copy(context.category), text, context.line});
}

// Memory that runs out where nothing catches it (making the forms, or in
// Qt's own code) ends the program with one line, not an abort.
void Terminate()
{
    try {
        if (const std::exception_ptr failure = std::current_exception())
            std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        End(OutOfMemory("std::bad_alloc"));
    } catch (const std::system_error &failure) {
        if (failure.code() == std::errc::resource_unavailable_try_again)
            End(OutOfMemory(failure.what()));
    } catch (...) {
    }
    std::abort();
}

// Under an address space limit, what Qt and the libraries below it do when
// memory runs out while the program starts is theirs: an abort (GLib's
// allocator), a crash, or a wait for ever (Qt's X connection, when it
// cannot be set up, waits for its reader thread). Until the start is over,
// each ends the program with one line instead: where memory is short, that
// there is not enough to start, and exit code 1; otherwise that it crashed,
// and the crash goes on as it would (a slow start is left to go on).
constexpr unsigned kStartSeconds = 10;
constexpr int kStartSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGALRM};
struct Line {
    char text[256];
    std::size_t length;
};
Line outOfMemoryLine;
Line crashedLines[std::size(kStartSignals)];

void Say(const Line &line)
{
    if (::write(STDERR_FILENO, line.text, line.length) < 0) {
        // Nothing more to be done: the exit code says it.
    }
}

void Stopped(int signal)
{
    if (ShortOfMemory()) {
        GiveBackStandardError(false);
        Say(outOfMemoryLine);
        ::_exit(1);
    }
    if (signal == SIGALRM) {
        ::alarm(kStartSeconds); // slow, not stuck for want of memory: look again later
        return;
    }
    GiveBackStandardError(true);
    for (std::size_t i = 0; i < std::size(kStartSignals); ++i)
        if (kStartSignals[i] == signal)
            Say(crashedLines[i]);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void Compose(Line &line, const char *what)
{
    const char *slash = std::strrchr(programPath, '/');
    const int length = std::snprintf(line.text, sizeof line.text, "%s: %s\n", slash ? slash + 1 : programPath, what);
    line.length = std::min(sizeof line.text - 1, static_cast<std::size_t>(std::max(length, 0)));
}

bool watchingStops = false;

void WatchForStops(bool on)
{
    watchingStops = on;
    if (on) {
        Compose(outOfMemoryLine, "not enough memory to start");
        for (std::size_t i = 0; i < std::size(kStartSignals); ++i)
            Compose(crashedLines[i],
                    ("crashed while starting (" + std::string(strsignal(kStartSignals[i])) + ")").c_str());
    }
    struct sigaction action {};
    action.sa_handler = on ? Stopped : SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStartSignals)
        sigaction(signal, &action, nullptr);
    ::alarm(on ? kStartSeconds : 0);
}

// The room held back for after the start (see kRoomAfterStart): address
// space alone, never touched.
void HoldBack(bool hold)
{
    if (hold && !heldBack) {
        void *room = ::mmap(nullptr, kRoomAfterStart, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        heldBack = room == MAP_FAILED ? nullptr : room;
    } else if (!hold && heldBack) {
        ::munmap(heldBack, kRoomAfterStart);
        heldBack = nullptr;
    }
}

// Ends the watch once the window it watches has been painted (the paint
// itself still watched).
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget &window, StartWatch &watch) : QObject(&window), watch_(watch) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                watch_.Done();
                deleteLater();
            });
        }
        return false;
    }

private:
    StartWatch &watch_;
};

// A window that is shown but not painted in this time is kept hidden by the
// desktop: the start is over without its paint (well before the alarm).
constexpr int kFirstPaintMilliseconds = static_cast<int>(kStartSeconds) * 1000 / 2;

} // namespace

StartWatch::StartWatch(const char *program)
{
    programPath = program;
    pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
#ifdef __GLIBC__
    // Each thread's own arena reserves 64 MiB of addresses: under a limit
    // they would take the room Qt's few threads and the lists need, at a
    // moment no one can tell (one made after the start's room was asked
    // for could leave none for a thread). All threads share the one.
    if (AddressSpaceLimited())
        mallopt(M_ARENA_MAX, 1);
#endif
    if (AddressSpaceLimited()) {
        HoldStandardError();
        HoldBack(true);
        WatchForStops(true);
    }
    std::set_terminate(Terminate);
    heldMessages = new std::vector<HeldMessage>;
    before = qInstallMessageHandler(Watch);
}

void StartWatch::FitThreadsToAddressSpace()
{
    platformOpen = true;
    if (!AddressSpaceLimited())
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::min(pool->maxThreadCount(), kLimitedPaintingThreads));
    pool->setExpiryTimeout(-1);
}

void StartWatch::RequireRoomToFinish()
{
    if (!AddressSpaceLimited())
        return;
    if (const std::size_t room = RoomLeft(); room < kRoomToFinishStart)
        End(OutOfMemory(std::to_string(room >> 20) + " MiB of address space left, " +
                        std::to_string(kRoomToFinishStart >> 20) + " needed"));
}

void StartWatch::DoneOncePainted(QWidget *window)
{
    if (!window || !window->isVisible() || window->isMinimized()) {
        Done();
        return;
    }
    window->installEventFilter(new FirstPaint(*window, *this));
    QTimer::singleShot(kFirstPaintMilliseconds, window, [this] { Done(); });
}

void StartWatch::Done()
{
    std::unique_ptr<std::vector<HeldMessage>> kept;
    {
        const std::lock_guard<std::mutex> hold(holding);
        kept.reset(std::exchange(heldMessages, nullptr));
    }
    if (!kept)
        return;
    started = true;
    if (heldBack || watchingStops)
        WatchForStops(false);
    HoldBack(false);
    GiveBackStandardError(true);
    // Unless another handler took over meanwhile (a test's).
    if (const QtMessageHandler current = qInstallMessageHandler(before); current != Watch)
        qInstallMessageHandler(current);
    for (const HeldMessage &one : *kept) {
        const QMessageLogContext context(one.file.empty() ? nullptr : one.file.c_str(), one.line,
                                         one.function.empty() ? nullptr : one.function.c_str(),
                                         one.category.empty() ? nullptr : one.category.c_str());
        qt_message_output(one.type, context, QString::fromStdString(one.message));
    }
}

} // namespace marvolin
