#include "lists/Unit1.h"
#include "platform/TApplication.h"
#include "readme/Unit2.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    return application.Run();
}
