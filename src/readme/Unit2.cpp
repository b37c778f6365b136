#include "readme/Unit2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent) : TForm(parent)
{
    setupUi(this);
    Loaded();
    BindClick(Button1, this, &TForm2::Button1Click);
}

void TForm2::Button1Click(TObject *)
{
    if (Form2)
        Form2->Hide();
}
