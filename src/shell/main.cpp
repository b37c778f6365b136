#include "Unit1.h"
#include "Display.h"
#include "TApplication.h"
#include "Unit2.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    if (!FindDisplay(argv[0]))
        return 1;
    TApplication application(argc, argv);
    TApplication::setWindowIcon(QIcon(QStringLiteral(":/marvolin-48.png")));
    // Lets the desktop match the windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Marvolin"));
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    return application.Run();
}
