// SPDX-License-Identifier: GPL-3.0-or-later
// The type-ahead matcher: a typed text at the start of an entry, as shown.
#include "store/PrefixMatch.h"

#include "base/Utf16.h"

#include <algorithm>
#include <cstring>

namespace marvolin {

namespace {

// The length of `form` if the entry goes on with it, else 0; stops at the
// first byte that differs, the entry's end at the latest.
std::size_t Matched(const char *entry, const std::string &form)
{
    for (std::size_t i = 0; i < form.size(); ++i)
        if (entry[i] != form[i])
            return 0;
    return form.size();
}

// How far a row shows an entry, and so decides how it is decoded.
constexpr std::size_t kShownBytes = 4096;

// Whether the entry is shown in the legacy code page: the bytes a row shows
// of it (cut where a character starts) are not valid UTF-8.
bool ShownAsLegacy(const char *entry)
{
    std::size_t length = 0;
    while (length < kShownBytes && entry[length] != '\r' && entry[length] != '\n')
        ++length;
    if (length == kShownBytes)
        while (length > 0 && (static_cast<unsigned char>(entry[length]) & 0xC0) == 0x80)
            --length;
    return !IsUtf8({entry, length});
}

} // namespace

PrefixMatch::PrefixMatch(std::vector<TypedCharacter> characters) : characters_(std::move(characters))
{
    legacy_ = std::all_of(characters_.begin(), characters_.end(),
                          [](const TypedCharacter &c) { return !c.legacy[0].empty() || !c.legacy[1].empty(); });
    // Most entries of a long list differ from the text in their first byte:
    // a table of the bytes the text may start with tells them at one look.
    firstBytes_.fill(characters_.empty());
    if (characters_.empty())
        return;
    const TypedCharacter &first = characters_.front();
    for (const std::string &form : first.utf8)
        if (!form.empty())
            firstBytes_[static_cast<unsigned char>(form.front())] = true;
    if (legacy_)
        for (const std::string &form : first.legacy)
            if (!form.empty())
                firstBytes_[static_cast<unsigned char>(form.front())] = true;
}

bool PrefixMatch::StartsIn(const char *entry, bool legacy) const
{
    for (const TypedCharacter &character : characters_) {
        std::size_t length = 0;
        for (const std::string &form : legacy ? character.legacy : character.utf8)
            if (!form.empty() && (length = Matched(entry, form)) > 0)
                break;
        if (length == 0)
            return false;
        entry += length;
    }
    return true;
}

bool PrefixMatch::Starts(const char *entry) const
{
    if (!firstBytes_[static_cast<unsigned char>(*entry)])
        return false;
    // The two kinds share the ASCII letters' forms.
    const bool utf8 = StartsIn(entry, false);
    const bool legacy = legacy_ && StartsIn(entry, true);
    return (utf8 || legacy) && (ShownAsLegacy(entry) ? legacy : utf8);
}

} // namespace marvolin
