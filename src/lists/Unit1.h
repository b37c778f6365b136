#pragma once

#include "platform/TButton.h"
#include "platform/TForm.h"

#include "ui_Unit1.h"

// The main window: the in-progress list (ListBox1) and the completed list
// (ListBox2), each with its edit box and Add button, and the commands between
// and beside them.
class TForm1 : public TForm, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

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
