#pragma once

#include "store/ListStore.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace marvolin {

// How much of an entry a list box shows, the same on every back end.

// Rows and tooltips show no more than this many bytes of an entry: a longer
// one would not fit on any screen, and decoding it all would only cost time.
inline constexpr std::size_t kMaxShownBytes = 4096;

// The characters a row `width` pixels wide can show at most: no character
// drawn is narrower than a pixel. Only those are decoded and laid out.
inline std::size_t RowCharacters(int width)
{
    return static_cast<std::size_t>(std::max(width, 0)) + 1;
}

// The bytes those take at most (a UTF-8 character has up to 4).
inline std::size_t RowBytes(int width)
{
    return std::min(kMaxShownBytes, RowCharacters(width) * 4);
}

// An entry's first bytes, at most `most` of them, cut where a character
// starts so that a long UTF-8 entry stays valid; and whether the entry goes
// on past them. Never looks further into the entry than that.
struct ShownBytes {
    std::string_view bytes;
    bool more = false;
};
inline ShownBytes Shown(const ListStore &entries, int row, std::size_t most)
{
    const std::string_view prefix = entries.Prefix(static_cast<std::size_t>(row), most + 1);
    std::size_t cut = std::min(prefix.size(), most);
    while (cut > 0 && cut < prefix.size() && (static_cast<unsigned char>(prefix[cut]) & 0xC0) == 0x80)
        --cut;
    return {prefix.substr(0, cut), prefix.size() > most};
}

} // namespace marvolin
