// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit2.h"

#include <vector>

namespace marvolin {

TForm2 *Form2 = nullptr;

TForm2::TForm2()
{
    setupUi(this);
    Loaded();
    BindClick(Button1, this, &TForm2::Button1Click);
    DescribeFor(Label6->Text());
}

// "Выход": hides the window through the global Form2, not `this`, as the window's
// classic handler is written: there is only one read-me window, and it is
// the one the program created at start-up.
void TForm2::Button1Click(TObject *)
{
    if (Form2)
        Form2->Hide();
}

namespace {
const std::string kAfterFolder = " так что если увидите файлы";
} // namespace

void TForm2::ShowListFolder(const std::string &shown, const std::string &whole)
{
    listFolder_ = shown;
    Label6->SetToolTip(whole);
    DescribeFor(whole + kAfterFolder);
    // Fitting the line measures it in the label's font, which would load
    // that font as the program starts: it waits until the window is shown.
    if (Visible())
        FitListFolder();
}

void TForm2::DoShow()
{
    if (!listFolder_.empty())
        FitListFolder();
}

void TForm2::FitListFolder()
{
    // Too long for the window, the path loses folders from its middle
    // first, keeping where it starts and the folder itself; then letters.
    std::vector<std::string> parts;
    std::vector<char> separators;
    std::size_t start = 0;
    for (std::size_t at; (at = listFolder_.find_first_of("/\\", start)) != std::string::npos; start = at + 1) {
        parts.push_back(listFolder_.substr(start, at - start));
        separators.push_back(listFolder_[at]);
    }
    parts.push_back(listFolder_.substr(start));
    std::string shown = listFolder_;
    for (std::size_t dropped = 1; !Label6->Fits(shown + kAfterFolder) && dropped + 2 <= parts.size(); ++dropped) {
        const std::size_t kept = parts.size() - 1 - dropped; // besides the first part
        shown = parts.front() + separators.front() + "…";
        for (std::size_t i = parts.size() - kept; i < parts.size(); ++i)
            shown += separators[i - 1] + parts[i];
    }
    if (!Label6->Fits(shown + kAfterFolder) && parts.size() > 1)
        shown = "…" + std::string(1, separators.back()) + parts.back(); // the folder itself, at least
    Label6->SetTextFitting(shown, kAfterFolder);
}

void TForm2::DescribeFor(const std::string &folderLine)
{
    // What a screen reader says when the window opens: its text, the
    // warning with the whole folder.
    SetDescription(Label1->Text() + Label2->Text() + " " + Label3->Text() + " " + Label4->Text() + " " +
                   Label5->Text() + " " + folderLine + " " + Label7->Text());
}

} // namespace marvolin
