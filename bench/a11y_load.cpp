// SPDX-License-Identifier: GPL-3.0-or-later
// Times "Загрузка" of two lists of N entries in the real window on the
// platform Qt picks (xcb under Xvfb, where Qt's AT-SPI bridge lives), with
// the files written beforehand to $XDG_DATA_HOME/marvolin. Prints the count,
// the time of the first load with its repaint until the event loop has
// nothing more to do, the memory it added, and the time of a second load.
//
//   bench_a11y_load N
#include "BenchSetUp.h"
#include "ListFiles.h"
#include "Native.h"
#include "Unit1.h"
#include "widgets/TApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace marvolin;

namespace {
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void WriteList(TGameList list, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Game number " + std::to_string(i) + (i % 3 ? " Ведьмак" : "") + "\r\n";
    QFile file(QString::fromStdString(ListFilePath(list, TFileUse::Load)));
    if (!file.open(QIODevice::WriteOnly))
        std::exit(1);
    file.write(text.data(), static_cast<qint64>(text.size()));
}
} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    PrintNumbersPlainly();
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    application.CreateForm(Form1);
    QDir().mkpath(QString::fromStdString(ListFilePath(TGameList::InProgress, TFileUse::Load)).section('/', 0, -2));
    WriteList(TGameList::InProgress, count);
    WriteList(TGameList::Completed, count);
    Native(Form1)->show();
    if (!QTest::qWaitForWindowExposed(Native(Form1)))
        return 1;
    Native(Form1->ListBox1)->setFocus();
    QTest::qWait(1000); // the accessibility bridge and any listener settle

    const long before = ResidentKiB();
    QElapsedTimer timer;
    timer.start();
    Form1->Button8Click(nullptr);
    const qint64 click = timer.elapsed();
    Native(Form1)->repaint();
    const qint64 paint = timer.elapsed();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const qint64 ms = timer.elapsed();
    if (qEnvironmentVariableIsSet("SPLIT"))
        std::fprintf(stderr, "click %lld paint %lld events %lld\n", click, paint, ms);
    const long added = ResidentKiB() - before;

    // Loading again, in a process that has done it once.
    timer.restart();
    Form1->Button8Click(nullptr);
    Native(Form1)->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const qint64 again = timer.elapsed();
    std::printf("%d %lld %ld %lld\n", Form1->ListBox1->Count(), static_cast<long long>(ms), added,
                static_cast<long long>(again));
    return 0;
}
