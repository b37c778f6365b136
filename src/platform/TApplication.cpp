#include "platform/TApplication.h"

#include "platform/ErrorBox.h"
#include "platform/TForm.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <stdexcept>

TApplication *Application = nullptr;

std::string TitleFromProgramPath(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    if (name.empty())
        return name;
    // Lower-case by characters, not bytes, so that a Cyrillic name works too.
    const QString text = QString::fromLocal8Bit(name);
    return (text.left(1) + text.mid(1).toLower()).toLocal8Bit().toStdString();
}

const std::string &ApplicationTitle()
{
    static const std::string title =
        TitleFromProgramPath(QCoreApplication::applicationFilePath().toLocal8Bit().toStdString());
    return title;
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    Application = this;
    ApplicationTitle();
    // Only closing the main form ends the program; other forms just hide.
    setQuitOnLastWindowClosed(false);
    setWindowIcon(QIcon(QStringLiteral(":/marvolin-48.png")));
    // Qt's own texts (the error box's button, the edit boxes' menu) in the
    // user's language, where Qt's translations are installed.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
}

TApplication::~TApplication()
{
    while (!forms_.empty())
        forms_.pop_back();
    Application = nullptr;
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int TApplication::Run(TShowRequest request)
{
    if (mainForm_)
        ShowMainForm(*mainForm_, request);
    return exec();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        ShowException(failure);
    } catch (...) {
        ShowException(std::runtime_error("Unknown failure"));
    }
    return false;
}

void Halt(int exitCode)
{
    QCoreApplication::exit(exitCode);
}
