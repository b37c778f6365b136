#include "widgets/Display.h"

#include "DisplayWatch.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace marvolin {

namespace {
bool IsSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}
void SayNoDisplay(const char *programPath, const std::string &why)
{
    const char *slash = std::strrchr(programPath, '/');
    const char *name = slash ? slash + 1 : programPath;
    std::fprintf(stderr,
                 "%s: no graphical display found (%s); start it from a desktop session, or under a virtual "
                 "display with: xvfb-run %s\n",
                 name, why.c_str(), programPath);
}

// What Qt said while the watch was on, to be passed on if it opens a display.
struct Said {
    QtMsgType type;
    std::string file, function, category, message;
    int line;
};
const char *watchedProgram = nullptr;
std::vector<Said> *said = nullptr;
QtMessageHandler before = nullptr;

void Watch(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        const auto text = [](const char *s) { return std::string(s ? s : ""); };
        said->push_back(Said{type, text(context.file), text(context.function), text(context.category),
                         message.toStdString(), context.line});
        return;
    }
    // Qt found no platform it could start: every display named is out of reach.
    std::string why;
    for (const char *variable : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"})
        if (IsSet(variable))
            why += (why.empty() ? "cannot reach " : " or ") + std::string(variable) + '=' + std::getenv(variable);
    SayNoDisplay(watchedProgram, why);
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

bool FindDisplay(const char *programPath)
{
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"))
        return true;
    SayNoDisplay(programPath, "neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

DisplayWatch::DisplayWatch(const char *programPath)
{
    watchedProgram = programPath;
    said = new std::vector<Said>;
    before = qInstallMessageHandler(Watch);
}

void DisplayWatch::Done()
{
    if (!said)
        return;
    qInstallMessageHandler(before);
    for (const Said &one : *said) {
        const QMessageLogContext context(one.file.empty() ? nullptr : one.file.c_str(), one.line,
                                         one.function.empty() ? nullptr : one.function.c_str(),
                                         one.category.empty() ? nullptr : one.category.c_str());
        qt_message_output(one.type, context, QString::fromStdString(one.message));
    }
    delete std::exchange(said, nullptr);
}

} // namespace marvolin
