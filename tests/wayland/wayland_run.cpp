// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's start-up and forms under the platform Qt picks (a
// Wayland compositor, in the package check), driven in-process: the main
// window appears, the commands work, and the way out named on the command
// line ("button" for Выход, "close" for closing the window) ends the
// program with exit code 0.
#include "TestSupport.h"

#include "Unit1.h"
#include "widgets/TApplication.h"
#include "Native.h"
#include "Unit2.h"

#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace marvolin;

namespace {
void Expect(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        std::_Exit(1);
    }
}

void UseTheCommands(bool exitByButton)
{
    Expect(QTest::qWaitForWindowExposed(Native(Form1)), "the main window did not appear");
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    TypeAndAdd(Form1->Edit1, QStringLiteral("Ведьмак 3"), Form1->Button1);
    TypeAndAdd(Form1->Edit1, QStringLiteral("Doom"), Form1->Button1);
    ClickRow(Form1->ListBox1, 0);
    Click(Form1->Button3);
    Expect(ListEntries(Form1->ListBox2) == std::vector<std::string>{"Ведьмак 3"}, ">> did not move the entry");
    Click(Form1->Button7);
    Fill(Form1->ListBox1, {});
    Click(Form1->Button8);
    Expect(ListEntries(Form1->ListBox1) == std::vector<std::string>{"Doom"}, "the saved list did not load");
    Click(Form1->Button9);
    Expect(QTest::qWaitForWindowExposed(Native(Form2)), "the read-me window did not appear");
    std::fflush(stdout);
    if (exitByButton)
        Click(Form1->Button5);
    else
        Native(Form1)->close();
}
} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Marvolin"));
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    const bool exitByButton = argc > 1 && qstrcmp(argv[1], "button") == 0;
    QTimer::singleShot(0, [exitByButton] { UseTheCommands(exitByButton); });
    return application.Run();
}
