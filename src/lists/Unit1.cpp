#include "lists/Unit1.h"

#include "lists/ListFiles.h"
#include "ui_Unit1.h"
#include "platform/BusyCursor.h"
#include "platform/FileStream.h"
#include "platform/TApplication.h"
#include "readme/Unit2.h"

TForm1 *Form1 = nullptr;

namespace {

// Appends the selected entry of one list to the other, then removes it from
// its own list; the removal comes last so that a refused append loses nothing.
void MoveSelected(TListBox *from, TListBox *to)
{
    if (from->ItemIndex() < 0)
        return;
    to->Add(from->Item(from->ItemIndex()));
    if (const int index = from->ItemIndex(); index >= 0)
        from->DeleteString(index);
}

void DeleteSelected(TListBox *list)
{
    if (list->ItemIndex() >= 0)
        list->DeleteString(list->ItemIndex());
}

} // namespace

TForm1::TForm1(QWidget *parent) : TForm(parent)
{
    Ui::TForm1 ui;
    ui.setupUi(this);
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    Label3 = ui.Label3;
    ListBox1 = ui.ListBox1;
    Edit1 = ui.Edit1;
    Button1 = ui.Button1;
    Edit2 = ui.Edit2;
    Button2 = ui.Button2;
    ListBox2 = ui.ListBox2;
    Button3 = ui.Button3;
    Button4 = ui.Button4;
    Button5 = ui.Button5;
    Button6 = ui.Button6;
    Button7 = ui.Button7;
    Button8 = ui.Button8;
    Button9 = ui.Button9;
    Loaded();
    BindClick(Button1, this, &TForm1::Button1Click);
    BindClick(Button2, this, &TForm1::Button2Click);
    BindClick(Button3, this, &TForm1::Button3Click);
    BindClick(Button4, this, &TForm1::Button4Click);
    BindClick(Button5, this, &TForm1::Button5Click);
    BindClick(Button6, this, &TForm1::Button6Click);
    BindClick(Button7, this, &TForm1::Button7Click);
    BindClick(Button8, this, &TForm1::Button8Click);
    BindClick(Button9, this, &TForm1::Button9Click);
}

void TForm1::Button1Click(TObject *)
{
    ListBox1->Add(Edit1->Text());
    Edit1->SetText("");
}

void TForm1::Button2Click(TObject *)
{
    ListBox2->Add(Edit2->Text());
    Edit2->SetText("");
}

void TForm1::Button3Click(TObject *)
{
    MoveSelected(ListBox1, ListBox2);
}

void TForm1::Button4Click(TObject *)
{
    MoveSelected(ListBox2, ListBox1);
}

void TForm1::Button6Click(TObject *)
{
    DeleteSelected(ListBox1);
    DeleteSelected(ListBox2);
}

void TForm1::Button7Click(TObject *)
{
    const BusyCursor busy(ListBox1->TextSize() + ListBox2->TextSize());
    // Both files or neither: each is written whole before either is replaced.
    FileBatch save;
    ListBox1->SaveToFile(save, ListFilePath(TListFile::InProgress, TFileUse::Save));
    ListBox2->SaveToFile(save, ListFilePath(TListFile::Completed, TFileUse::Save));
    save.Commit();
}

void TForm1::Button8Click(TObject *)
{
    const std::string inProgress = ListFilePath(TListFile::InProgress, TFileUse::Load);
    const std::string completed = ListFilePath(TListFile::Completed, TFileUse::Load);
    const BusyCursor busy(FileSize(inProgress) + FileSize(completed));
    ListBox1->LoadFromFile(inProgress);
    ListBox2->LoadFromFile(completed);
}

void TForm1::Button5Click(TObject *)
{
    Halt(0);
}

void TForm1::Button9Click(TObject *)
{
    if (Form2)
        Form2->Show();
}
