// SPDX-License-Identifier: GPL-3.0-or-later
// The one-line rule of the edit boxes, the same on every back end.
#include "rules/OneLine.h"

namespace marvolin {

std::u16string OneLineText(std::u16string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\0')
            continue;
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += u' ';
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace marvolin
