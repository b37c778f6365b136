// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListEntries.h"

#include "widgets/TListBox.h"

using marvolin::TListBox;

// Copies the entries in row order, so the result outlives later changes to the list.
std::vector<std::string> ListEntries(const TListBox *list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list->Count(); ++i)
        entries.emplace_back(list->Item(i));
    return entries;
}

void Fill(TListBox *list, const std::vector<std::string> &entries)
{
    // Cleared first, so an empty vector leaves an empty list.
    list->ResetContent();
    for (const std::string &entry : entries)
        list->Add(entry);
}
