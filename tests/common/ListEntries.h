// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the form tests of both platforms read from and put into a list box,
// through its toolkit-free interface.
#include <string>
#include <vector>

namespace marvolin {
class TListBox;
} // namespace marvolin

std::vector<std::string> ListEntries(const marvolin::TListBox *list);
// Replaces a list's entries with these.
void Fill(marvolin::TListBox *list, const std::vector<std::string> &entries);
