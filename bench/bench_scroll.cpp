// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling lists of long titles as a user does, in the real main window on
// Qt's offscreen platform: the first PageDown after a load and the ones
// after it, wheel steps and a held arrow key over 2 × 100,000 titles of
// 10 KB, and every step over a visible title of 100 MB. Each step is timed
// from the event to the end of its repaint. Milliseconds, min / median / max.
#include "BenchSetUp.h"
#include "ListFiles.h"
#include "files/Paths.h"
#include "Native.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace marvolin;

namespace {

double Time(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the events the step posted, its repaint among them.
void Flush()
{
    QApplication::processEvents();
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::processEvents();
}

void WriteList(int number, std::size_t count, std::size_t length)
{
    std::ofstream file(ListFilePath(number == 1 ? TGameList::InProgress : TGameList::Completed, TFileUse::Save),
                       std::ios::binary);
    std::string title(length, 'x');
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::string number = "Game " + std::to_string(entry) + " ";
        title.replace(0, number.size(), number);
        file << title << "\r\n";
    }
}

// The slowest step of the list being measured, and which.
double slowest = 0;
std::string slowestName;

void Report(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("| %s | %.1f / %.1f / %.1f |\n", what, times.front(), times[times.size() / 2], times.back());
    if (times.back() > slowest) {
        slowest = times.back();
        slowestName = what;
    }
}

void Steps(int runs, const char *name, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
        times.push_back(Time([&] {
            step();
            Flush();
        }));
    Report(name, times);
}

void Wheel(QtListBox *list, int delta)
{
    const QPoint inside(20, 20);
    QWheelEvent wheel(inside, list->mapToGlobal(inside), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

void Scrolling(const char *goal, std::size_t count, std::size_t length, int runs)
{
    slowest = 0;
    WriteList(1, count, length);
    WriteList(2, count, length);
    TForm1 form;
    Native(&form)->show();
    Flush();
    form.Button8Click(nullptr);
    Flush();
    QtListBox *list = Native(form.ListBox1);
    list->setFocus();
    Flush();
    std::printf("\n2 × %zu titles of %zu bytes:\n\n| step, with its repaint | min / median / max ms |\n|---|---:|\n",
                count, length);
    Report("the first PageDown after the load", {Time([&] {
               QTest::keyClick(list, Qt::Key_PageDown);
               Flush();
           })});
    // A short list turns back at its end, so that every step moves.
    const bool few = count < 100;
    int step = 0;
    Steps(runs, "PageDown", [&] { QTest::keyClick(list, few && step++ % 2 ? Qt::Key_PageUp : Qt::Key_PageDown); });
    Steps(runs, "a wheel step", [&] { Wheel(list, few && step++ % 2 ? 120 : -120); });
    Steps(runs, "Down, held (auto-repeated)", [&] {
        QKeyEvent press(QEvent::KeyPress, few && step++ % 2 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier, {}, true);
        QApplication::sendEvent(list, &press);
    });
    Steps(runs, "a click on a row", [&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, {20, step++ % 2 ? 5 : 5 + list->ItemHeight()});
    });
    std::printf("@goal|%s ≤ 16 ms (slowest run of any)|%.1f ms (%s)|one frame|%.2f|16.00|%s\n", goal, slowest,
                slowestName.c_str(), slowest, slowest <= 16 ? "yes" : "no");
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir data;
    UseOwnFolderAndScreen(data);
    QApplication application(argc, argv);
    PrintNumbersPlainly();
    QDir().mkpath(QString::fromStdString(ListFolder()));
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    Scrolling("every step over 2 × 100,000 titles of 10 KB, the first PageDown too", 100'000, 10 * 1024, runs);
    Scrolling("every step over visible titles of 100 MB", 3, std::size_t{100} << 20, runs);
    return 0;
}
