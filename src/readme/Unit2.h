// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/TButton.h"
#include "widgets/TForm.h"
#include "ui_Unit2.h"
#include "widgets/TLabel.h"

#include <string>

namespace marvolin {

// The read-me window: what the program is for and where it keeps its lists.
// Created hidden; shown from the main window and hidden again, never closed
// for good. Its controls are those its stored layout (Unit2.ui) names,
// members by deriving from the layout's class.
class TForm2 : public TForm, public Ui::TForm2 {
public:
    TForm2();

    void Button1Click(TObject *Sender);

    // Names the folder the lists are kept in where the warning names the
    // old program's folder: `shown` as users know it where it fits, and
    // `whole`, the real folder, in the line's tooltip and to screen readers.
    void ShowListFolder(const std::string &shown, const std::string &whole);

protected:
    void DoShow() override;

private:
    void FitListFolder();
    void DescribeFor(const std::string &folderLine);

    std::string listFolder_; // the folder the warning names, once told
};

extern TForm2 *Form2;

} // namespace marvolin
