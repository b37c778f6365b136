#include "Unit1.h"
#include "Display.h"
#include "TApplication.h"
#include "Unit2.h"

int main(int argc, char *argv[])
{
    if (!FindDisplay(argv[0]))
        return 1;
    TApplication application(argc, argv);
    // Lets the desktop match the windows to the installed menu entry.
    application.SetDesktopId("org.example.Marvolin");
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    return application.Run();
}
