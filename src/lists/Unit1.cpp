// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "base/Exception.h"
#include "widgets/BusyCursor.h"
#include "widgets/TApplication.h"
#include "Unit2.h"

namespace marvolin {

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

TForm1::TForm1()
{
    setupUi(this);
    // Each list's controls, a row a list of kLists.
    const ListControls lists[] = {
        {TGameList::InProgress, ListBox1, Edit1, Button1, &TForm1::Button1Click},
        {TGameList::Completed, ListBox2, Edit2, Button2, &TForm1::Button2Click},
    };
    static_assert(std::size(lists) == kListCount, "a row of controls for each list");
    for (const ListControls &one : lists)
        lists_[IndexOf(one.list)] = one;
    Loaded();
    for (const ListControls &one : lists_)
        one.listBox->Show(Lists.Entries(one.list));
    // A save stopped after its commit record is finished at once, so the
    // files are whole for any program that reads them. What stands in the
    // way is said by the next load or save, which tries again.
    try {
        Lists.Recover();
    } catch (const Exception &) {
    }
    for (const ListControls &one : lists_)
        BindClick(one.add, this, one.addClick);
    BindClick(Button3, this, &TForm1::Button3Click);
    BindClick(Button4, this, &TForm1::Button4Click);
    BindClick(Button5, this, &TForm1::Button5Click);
    BindClick(Button6, this, &TForm1::Button6Click);
    BindClick(Button7, this, &TForm1::Button7Click);
    BindClick(Button8, this, &TForm1::Button8Click);
    BindClick(Button9, this, &TForm1::Button9Click);
}

TForm1::~TForm1()
{
    // The list boxes live on a moment after the lists they show.
    for (const ListControls &one : lists_)
        one.listBox->ShowOwn();
}

// "Добавить" above a list: its edit box's text, as typed.
void TForm1::AddTyped(TGameList list)
{
    const ListControls &controls = Controls(list);
    controls.listBox->Add(controls.edit->Text());
    controls.edit->SetText("");
}

// "Добавить" above the in-progress list.
void TForm1::Button1Click(TObject *)
{
    AddTyped(TGameList::InProgress);
}

// "Добавить" above the completed list.
void TForm1::Button2Click(TObject *)
{
    AddTyped(TGameList::Completed);
}

// ">>": the selected in-progress entry to the completed list.
void TForm1::Button3Click(TObject *)
{
    MoveSelected(ListBox1, ListBox2);
}

// "<<": the selected completed entry back to the in-progress list.
void TForm1::Button4Click(TObject *)
{
    MoveSelected(ListBox2, ListBox1);
}

// "Удалить": the selected entry of each list.
void TForm1::Button6Click(TObject *)
{
    for (const ListControls &one : lists_)
        DeleteSelected(one.listBox);
}

// "Сохранить": every list to its file, all or none.
void TForm1::Button7Click(TObject *)
{
    const BusyCursor busy(Lists.BytesToSave());
    Lists.Save();
}

// "Загрузка": every list from its file, all or none.
void TForm1::Button8Click(TObject *)
{
    const BusyCursor busy(Lists.BytesToLoad());
    Lists.Load([this](TGameList list) { return static_cast<std::size_t>(Controls(list).listBox->MaxCount()); },
               [this](TGameList list) { Controls(list).listBox->Show(Lists.Entries(list)); });
}

// "Выход": ends the program at once, saving nothing.
void TForm1::Button5Click(TObject *)
{
    Halt(0);
}

// "Read me!": shows the read-me window (nothing when it is shown).
void TForm1::Button9Click(TObject *)
{
    if (Form2)
        Form2->Show();
}

} // namespace marvolin
