// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ListStore.h"
#include "store/PrefixMatch.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace marvolin {

// A typed character's forms at an entry's start, from its lower and upper
// case (the back end's case mapping): in UTF-8, and in the list's legacy
// code page.
TypedCharacter TypedForms(std::u16string_view lower, std::u16string_view upper, int codePage);

// A list box's type-ahead, the same on every back end. Keys typed in quick
// succession make a text, and the list selects the next entry that starts
// with it, in any case, as the system's list box does: the first key looks
// past the selected entry, further keys refine the text from the selected
// entry on, and one character typed again and again steps through the
// entries that start with it. The search wraps round to the entries before.
//
// A search looks at no more than kSlice entries at a time, a few
// milliseconds' worth even where entries are scattered over gigabytes; a
// longer list is searched on between events until an entry is found, every
// entry was looked at, or a key, a selection or a change of the list stops
// it.
class TypeAhead {
public:
    static constexpr std::size_t kSlice = std::size_t{1} << 19;
    static constexpr long kNone = -1; // no entry starts with the text
    static constexpr long kMore = -2; // not found yet: search on later

    // A character's forms, by the back end's case mapping and legacy code page.
    using FormsOf = std::function<TypedCharacter(std::u16string_view character)>;

    // A key typed: its characters; whether it came within the system's
    // interval after the last one, so that it adds to the text; the selected
    // row (-1 for none) and how many entries the list has.
    void Key(std::u16string_view typed, bool quick, int selected, std::size_t count, const FormsOf &formsOf);
    // Searches on: the row found, kNone, or kMore.
    long Search(const ListStore &entries);
    void Stop() { match_.reset(); }

private:
    std::u16string text_;
    std::unique_ptr<PrefixMatch> match_; // none when no search goes on
    std::size_t next_ = 0;               // the entry to look at next
    std::size_t left_ = 0;               // entries not yet looked at
};

} // namespace marvolin
