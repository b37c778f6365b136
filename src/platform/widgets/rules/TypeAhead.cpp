// SPDX-License-Identifier: GPL-3.0-or-later
// The type-ahead of the list boxes, the same on every back end.
#include "rules/TypeAhead.h"

#include "base/Utf16.h"
#include "store/LegacyCodePage.h"

#include <algorithm>
#include <vector>

namespace marvolin {

namespace {

// The text's characters, a surrogate pair being one.
std::vector<std::u16string_view> Characters(std::u16string_view text)
{
    std::vector<std::u16string_view> characters;
    for (std::size_t i = 0; i < text.size();) {
        // An unpaired surrogate counts as a character of its own, so the loop always advances and
        // never reads past the end.
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const std::size_t length = pair ? 2 : 1;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

} // namespace

// Index 0 holds the lower case and index 1 the upper; Key() compares index 0 to tell whether the
// same character was repeated.
TypedCharacter TypedForms(std::u16string_view lower, std::u16string_view upper, int codePage)
{
    TypedCharacter forms;
    forms.utf8 = {ToUtf8(lower), ToUtf8(upper)};
    Utf16ToLegacy(lower, codePage, forms.legacy[0]);
    Utf16ToLegacy(upper, codePage, forms.legacy[1]);
    return forms;
}

void TypeAhead::Key(std::u16string_view typed, bool quick, int selected, std::size_t count, const FormsOf &formsOf)
{
    // Must be worked out before the new key is appended, as text_ is never empty after that.
    const bool first = !quick || text_.empty();
    if (!quick)
        text_.clear();
    text_ += typed;
    // Dropping the old match before the early return makes Search() answer kNone when there is
    // nothing to look for.
    match_.reset();
    if (count == 0 || text_.empty())
        return;
    std::vector<TypedCharacter> characters;
    for (const std::u16string_view character : Characters(text_))
        characters.push_back(formsOf(character));
    // One character again and again: the next entry that starts with it.
    const bool repeated = characters.size() > 1 && std::all_of(characters.begin(), characters.end(), [&](auto &c) {
                              return c.utf8[0] == characters.front().utf8[0];
                          });
    // "aaa" searches for "a" alone, in either case.
    if (repeated)
        characters.resize(1);
    const bool pastSelected = first || repeated;
    // With 5 entries and row 4 selected, a first key starts at 5 % 5 = 0; the return above rules
    // out a zero count.
    next_ = selected < 0 ? 0 : static_cast<std::size_t>(selected + (pastSelected ? 1 : 0)) % count;
    left_ = count;
    match_ = std::make_unique<PrefixMatch>(std::move(characters));
}

long TypeAhead::Search(const ListStore &entries)
{
    if (!match_)
        return kNone;
    // Starting at 590000 of 600000 entries, one call looks at 590000 to 599999, then 0 to 514287,
    // and returns kMore with 75712 left. The list must keep the count given to Key() until the
    // search ends.
    for (std::size_t budget = std::min(kSlice, left_); budget > 0;) {
        const std::size_t begin = next_;
        const std::size_t end = std::min(entries.Count(), begin + budget);
        std::size_t at = begin;
        const std::size_t found = entries.VisitFrom(begin, [&](const char *entry) {
            // Ends the visit at the slice's limit without testing that entry, so only a result
            // below end is a match.
            if (at == end)
                return false;
            ++at;
            return !match_->Starts(entry);
        });
        if (found < end) {
            // Only the match is dropped; text_ stays, so a quick next key still extends it.
            Stop();
            return static_cast<long>(found);
        }
        budget -= end - begin;
        left_ -= end - begin;
        next_ = end == entries.Count() ? 0 : end; // wrap round to the entries before
    }
    if (left_ == 0) {
        Stop();
        return kNone;
    }
    return kMore;
}

} // namespace marvolin
