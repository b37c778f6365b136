// SPDX-License-Identifier: GPL-3.0-or-later
// What every back end's list box does alike: the entries live in the store,
// and the back end is told of each change.
#include "widgets/TListBox.h"

#include "base/Exception.h"

namespace marvolin {

int TListBox::AddString(std::string_view entry)
{
    if (Count() >= maxCount_ || !store_->Append(entry))
        return -1;
    if (!Appended()) {
        store_->RemoveAt(store_->Count() - 1);
        return -1;
    }
    return Count() - 1;
}

void TListBox::Add(std::string_view entry)
{
    if (AddString(entry) < 0)
        throw EOutOfResources("Unable to insert a line");
}

void TListBox::DeleteString(int index)
{
    if (index < 0 || index >= Count())
        return;
    store_->RemoveAt(static_cast<std::size_t>(index));
    Removed(index);
}

void TListBox::Assign(ListStore entries)
{
    *store_ = std::move(entries);
    Replaced();
}

void TListBox::Show(ListStore &entries)
{
    store_ = &entries;
    Replaced();
}

} // namespace marvolin
