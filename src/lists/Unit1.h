#pragma once

#include "ListsDocument.h"
#include "widgets/TButton.h"
#include "widgets/TEdit.h"
#include "widgets/TForm.h"
#include "widgets/TLabel.h"
#include "widgets/TListBox.h"

namespace marvolin {

// The main window: the in-progress list (ListBox1) and the completed list
// (ListBox2), each with its edit box and Add button, and the commands between
// and beside them.
class TForm1 : public TForm {
public:
    TForm1();
    ~TForm1() override;

    // The controls, in the order the layout (Unit1.ui) creates them.
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label3 = nullptr;
    TListBox *ListBox1 = nullptr;
    TEdit *Edit1 = nullptr;
    TButton *Button1 = nullptr;
    TEdit *Edit2 = nullptr;
    TButton *Button2 = nullptr;
    TListBox *ListBox2 = nullptr;
    TButton *Button3 = nullptr;
    TButton *Button4 = nullptr;
    TButton *Button5 = nullptr;
    TButton *Button6 = nullptr;
    TButton *Button7 = nullptr;
    TButton *Button8 = nullptr;
    TButton *Button9 = nullptr;

    // The two lists and their files, which ListBox1 and ListBox2 show.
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
};

extern TForm1 *Form1;

} // namespace marvolin
