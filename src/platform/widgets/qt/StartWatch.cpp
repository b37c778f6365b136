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

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace marvolin {

namespace {

// What Qt said while the watch was on, to be passed on once the start is over.
struct Said {
    QtMsgType type;
    std::string file, function, category, message;
    int line;
};
const char *watchedProgram = "marvolin";
std::vector<Said> *said = nullptr; // guarded by saying: Qt's threads say things too
std::mutex saying;
QtMessageHandler before = nullptr;
bool platformOpen = false, started = false, displayUnreachable = false;

// Painting threads Qt keeps under an address space limit: each costs its
// stack and, once it allocates, an arena of the C library's.
constexpr int kLimitedPaintingThreads = 2;

bool AddressSpaceLimited()
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

[[noreturn]] void End(const std::string &why)
{
    const char *slash = std::strrchr(watchedProgram, '/');
    std::fprintf(stderr, "%s: %s\n", slash ? slash + 1 : watchedProgram, why.c_str());
    std::fflush(stderr);
    ::_exit(1);
}

std::string OutOfMemory(const std::string &detail)
{
    return (started ? "out of memory (" : "not enough memory to start (") + detail + ")";
}

void Watch(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const std::string text = message.toStdString();
    // What Qt's platform plugins say when their display cannot be reached.
    if (text.find("could not connect to display") != std::string::npos ||
        text.starts_with("Failed to create wl_display"))
        displayUnreachable = true;
    if (type == QtFatalMsg && !platformOpen) {
        // Qt found no platform it could start: every display named is out
        // of reach, or a plugin could not be loaded (what it last said).
        if (!displayUnreachable) {
            const std::lock_guard<std::mutex> hold(saying);
            const std::string why = said->empty() ? text.substr(0, text.find('\n')) : said->back().message;
            End(AddressSpaceLimited() ? OutOfMemory(why) : "cannot start (" + why + ")");
        }
        std::string why;
        for (const char *variable : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"})
            if (const char *value = std::getenv(variable); value && *value)
                why += (why.empty() ? "cannot reach " : " or ") + std::string(variable) + '=' + value;
        SayNoDisplay(watchedProgram, why.c_str());
        std::fflush(stderr);
        ::_exit(1);
    }
    // A thread Qt needs and cannot make (its D-Bus connection, say, would
    // wait for it for ever), or a window without the memory to paint in
    // (it would stay blank).
    if (text.starts_with("QThread::start: Thread creation error") ||
        text.starts_with("QPainter::begin: Paint device returned engine == 0"))
        End(OutOfMemory(text));
    if (type == QtFatalMsg && AddressSpaceLimited())
        End(OutOfMemory(text.substr(0, text.find('\n'))));
    if (type == QtFatalMsg) {
        qInstallMessageHandler(before);
        qt_message_output(type, context, message);
        return;
    }
    const auto copy = [](const char *s) { return std::string(s ? s : ""); };
    const std::lock_guard<std::mutex> hold(saying);
    if (said)
        said->push_back(
            Said{type, copy(context.file), copy(context.function), copy(context.category), text, context.line});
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
// each ends the program with one line instead.
constexpr unsigned kStartSeconds = 10;
constexpr int kStartSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGALRM};
char stoppedLine[512];
std::size_t stoppedLength = 0;

void Stopped(int)
{
    if (::write(STDERR_FILENO, stoppedLine, stoppedLength) < 0) {
        // Nothing more to be done: the exit code says it.
    }
    ::_exit(1);
}

void WatchForStops(bool on)
{
    if (on) {
        const char *slash = std::strrchr(watchedProgram, '/');
        const int length = std::snprintf(stoppedLine, sizeof stoppedLine, "%s: not enough memory to start\n",
                                         slash ? slash + 1 : watchedProgram);
        stoppedLength = std::min(sizeof stoppedLine - 1, static_cast<std::size_t>(std::max(length, 0)));
    }
    struct sigaction action {};
    action.sa_handler = on ? Stopped : SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStartSignals)
        sigaction(signal, &action, nullptr);
    ::alarm(on ? kStartSeconds : 0);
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

StartWatch::StartWatch(const char *programPath)
{
    watchedProgram = programPath;
#ifdef __GLIBC__
    // Each thread's own arena reserves 64 MiB of addresses: under a limit
    // they would take the room Qt's few threads and the lists need.
    if (AddressSpaceLimited())
        mallopt(M_ARENA_MAX, kLimitedPaintingThreads);
#endif
    if (AddressSpaceLimited())
        WatchForStops(true);
    std::set_terminate(Terminate);
    said = new std::vector<Said>;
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
    std::unique_ptr<std::vector<Said>> kept;
    {
        const std::lock_guard<std::mutex> hold(saying);
        kept.reset(std::exchange(said, nullptr));
    }
    if (!kept)
        return;
    started = true;
    if (AddressSpaceLimited())
        WatchForStops(false);
    // Unless another handler took over meanwhile (a test's).
    if (const QtMessageHandler current = qInstallMessageHandler(before); current != Watch)
        qInstallMessageHandler(current);
    for (const Said &one : *kept) {
        const QMessageLogContext context(one.file.empty() ? nullptr : one.file.c_str(), one.line,
                                         one.function.empty() ? nullptr : one.function.c_str(),
                                         one.category.empty() ? nullptr : one.category.c_str());
        qt_message_output(one.type, context, QString::fromStdString(one.message));
    }
}

} // namespace marvolin
