#include "Unit2.h"

#include "ui_Unit2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2()
{
    Ui::TForm2 ui;
    ui.setupUi(this);
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    Label3 = ui.Label3;
    Label4 = ui.Label4;
    Label5 = ui.Label5;
    Label6 = ui.Label6;
    Label7 = ui.Label7;
    Label8 = ui.Label8;
    Button1 = ui.Button1;
    Loaded();
    BindClick(Button1, this, &TForm2::Button1Click);
}

// "Выход": hides the window through the global Form2, not `this`, as the window's
// classic handler is written: there is only one read-me window, and it is
// the one the program created at start-up.
void TForm2::Button1Click(TObject *)
{
    if (Form2)
        Form2->Hide();
}
