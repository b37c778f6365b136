// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "widgets/ErrorBox.h"
#include "widgets/Title.h"
#include "FormWindow.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTranslator>

namespace marvolin {

Application::Application(int &argc, char **argv)
    : StartWatch(argc > 0 && argv[0] ? argv[0] : ""), QApplication(argc, argv)
{
    StartWatch::FitThreadsToAddressSpace();
    ApplicationTitle();
    // Only closing the main form ends the program; other forms just hide.
    setQuitOnLastWindowClosed(false);
    // Qt's own texts (the error box's button, the edit boxes' menu) in the
    // user's language, where Qt's translations are installed.
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    // The layouts are fixed data and the program's texts are Russian: text
    // is laid out left to right in every language, so that ">>" points the
    // way it moves and titles start at the left. (A right-to-left language's
    // translation would turn the whole application's direction; a Hebrew or
    // Arabic title is still shaped right to left within itself.)
    setLayoutDirection(Qt::LeftToRight);
    // Qt's raster painting hands long fills (a tall button's outline) to the
    // global thread pool. Its threads are started now, beside the forms'
    // creation, rather than by the first paint, which waited 1 to 2 ms for them.
    QThreadPool *pool = QThreadPool::globalInstance();
    for (int i = 0; i < pool->maxThreadCount(); ++i)
        pool->start([] {});
    StartWatch::RequireRoomToFinish();
}

Application::~Application()
{
    // Last created, first destroyed: the main form, created first, outlives
    // the forms its handlers reach (Form2).
    while (!forms_.empty())
        forms_.pop_back();
}

void Application::Adopt(std::unique_ptr<TForm> form)
{
    if (!mainForm_) {
        mainForm_ = form.get();
        FormWindow &window = mainForm_->Window();
        // The error box shows the main form's icon.
        setWindowIcon(window.windowIcon());
        // Closing the main form ends the program (see FormWindow::closeEvent).
        window.setAttribute(Qt::WA_QuitOnClose, true);
    }
    forms_.push_back(std::move(form));
}

void Application::SetDesktopId(const std::string &id)
{
    setDesktopFileName(QString::fromStdString(id));
}

int Application::Run(TShowRequest request)
{
    if (mainForm_)
        ShowMainForm(mainForm_->Window(), request);
    StartWatch::DoneOncePainted(mainForm_ ? &mainForm_->Window() : nullptr);
    return exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Halt(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

} // namespace marvolin
