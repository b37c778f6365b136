#include "readme/Unit2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    Loaded();
    BindClick(Button1, this, &TForm2::Button1Click);
}

// Hides the window through the global Form2, not `this`, as the window's
// classic handler is written: there is only one read-me window, and it is
// the one the program created at start-up.
void TForm2::Button1Click(TObject *)
{
    if (Form2)
        Form2->Hide();
}
