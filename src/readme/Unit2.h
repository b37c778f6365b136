#pragma once

#include "platform/TButton.h"
#include "platform/TForm.h"

#include "ui_Unit2.h"

// The read-me window: what the program is for and where it keeps its lists.
// Created hidden; shown from the main window and hidden again, never closed
// for good.
class TForm2 : public TForm, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    void Button1Click(TObject *Sender);
};

extern TForm2 *Form2;
