// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace marvolin {

// How one typed character may stand at an entry's start: its lower and
// upper case in UTF-8, and in the legacy code page of the old program's
// files (empty where that code page has no such character).
struct TypedCharacter {
    std::array<std::string, 2> utf8;
    std::array<std::string, 2> legacy;
};

// The type-ahead matcher: a typed text found at the start of entries in any
// case, compared as bytes in place, so that no entry is decoded and a
// million are searched within a frame. An entry matches as it is shown:
// one in UTF-8 by the characters' UTF-8 forms only, and one shown in the
// legacy code page (not valid UTF-8) by their legacy forms only, so that a
// legacy byte never matches part of a UTF-8 character.
class PrefixMatch {
public:
    explicit PrefixMatch(std::vector<TypedCharacter> characters);

    // Whether the entry at `entry` (ended by CR or LF, which no form of a
    // typed character holds) starts with the text.
    bool Starts(const char *entry) const;

private:
    // The entry's length past its start if it starts with the forms of the
    // given kind (utf8 or legacy), else nothing.
    bool StartsIn(const char *entry, bool legacy) const;

    std::vector<TypedCharacter> characters_;
    bool legacy_ = false;                // every character has a legacy form
    std::array<bool, 256> firstBytes_{}; // bytes a matching entry may start with
};

} // namespace marvolin
