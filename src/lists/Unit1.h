// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListsDocument.h"
#include "widgets/TButton.h"
#include "widgets/TEdit.h"
#include "widgets/TForm.h"
#include "ui_Unit1.h"
#include "widgets/TLabel.h"
#include "widgets/TListBox.h"

#include <array>

namespace marvolin {

// The main window: the in-progress list (ListBox1) and the completed list
// (ListBox2), each with its edit box and Add button, and the commands between
// and beside them. Its controls are those its stored layout (Unit1.ui)
// names, members by deriving from the layout's class; each list's are a row
// of its table of lists.
class TForm1 : public TForm, public Ui::TForm1 {
public:
    TForm1();
    ~TForm1() override;

    // The lists and their files, which ListBox1 and ListBox2 show.
    ListsDocument Lists;

    void Button1Click(TObject *Sender);
    void Button2Click(TObject *Sender);
    void Button3Click(TObject *Sender);
    void Button4Click(TObject *Sender);
    void Button6Click(TObject *Sender);
    void Button7Click(TObject *Sender);
    void Button8Click(TObject *Sender);
    void Button5Click(TObject *Sender);
    void Button9Click(TObject *Sender);

private:
    // A list's controls: the box that shows it, the edit box and the button
    // that add to it.
    struct ListControls {
        TGameList list;
        TListBox *listBox;
        TEdit *edit;
        TButton *add;
        void (TForm1::*addClick)(TObject *);
    };
    const ListControls &Controls(TGameList list) const { return lists_[IndexOf(list)]; }
    void AddTyped(TGameList list);

    std::array<ListControls, kListCount> lists_{}; // in the order of kLists
};

extern TForm1 *Form1;

} // namespace marvolin
