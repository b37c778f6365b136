#pragma once

#include "widgets/TButton.h"
#include "widgets/TForm.h"
#include "widgets/TLabel.h"

#include <string>

namespace marvolin {

// The read-me window: what the program is for and where it keeps its lists.
// Created hidden; shown from the main window and hidden again, never closed
// for good.
class TForm2 : public TForm {
public:
    TForm2();

    // The controls, in the order the layout (Unit2.ui) creates them.
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label6 = nullptr;
    TLabel *Label7 = nullptr;
    TLabel *Label8 = nullptr;
    TButton *Button1 = nullptr;

    void Button1Click(TObject *Sender);

    // Names the folder the lists are kept in where the warning names the
    // old program's folder.
    void ShowListFolder(const std::string &folder);

protected:
    void DoShow() override;

private:
    void FitListFolder();
    void DescribeFor(const std::string &folderLine);

    std::string listFolder_; // the folder the warning names, once told
};

extern TForm2 *Form2;

} // namespace marvolin
