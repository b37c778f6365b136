// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Utf16.h"
#include "store/ListStore.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace marvolin {

// How much of an entry a list box shows, the same on every back end.

// Rows and tooltips show no more than this many bytes of an entry: a longer
// one would not fit on any screen, and decoding it all would only cost time.
inline constexpr std::size_t kMaxShownBytes = 4096;

// A tooltip shows at most this many units of an entry's text.
inline constexpr std::size_t kMaxToolTipCharacters = 1000;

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

// Shown bytes as text (UTF-16, as both toolkits hold it): UTF-8 where they
// are valid UTF-8; else they are the old program's, decoded by `legacy`
// from its code page.
template <class DecodeLegacy> std::u16string ShownAsText(std::string_view bytes, DecodeLegacy &&legacy)
{
    return IsUtf8(bytes) ? ToUtf16(bytes) : legacy(bytes);
}

// An entry's shown bytes as a list box shows them: the old program's in the
// code page decided for the list (as a save converts them).
inline std::u16string ShownText(std::string_view bytes, const ListStore &entries)
{
    return ShownAsText(bytes, [&entries](std::string_view legacy) {
        std::u16string text;
        LegacyToUtf16(legacy, entries.LegacyCodePage(), text);
        return text;
    });
}

// A text cut to at most `most` units, never inside a character, and "…"
// after it where it was cut or the entry goes on past it.
inline std::u16string WithEllipsis(std::u16string text, std::size_t most, bool more)
{
    if (text.size() > most) {
        const bool splitsPair = most > 0 && text[most - 1] >= 0xD800 && text[most - 1] <= 0xDBFF;
        text.resize(splitsPair ? most - 1 : most);
        more = true;
    }
    if (more)
        text += u'\u2026';
    return text;
}

} // namespace marvolin
