// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceListText.h"

namespace marvolin {

// Turns entries into list file text and back by plain scanning, with no state kept between calls.
std::string ReferenceListToText(const std::vector<std::string> &entries)
{
    std::string text;
    for (const std::string &entry : entries)
        text += entry + "\r\n";
    return text;
}

std::vector<std::string> ReferenceTextToList(std::string_view content)
{
    // Without a NUL, find gives npos and substr keeps the whole text.
    content = content.substr(0, content.find('\0'));
    std::vector<std::string> entries;
    std::size_t at = 0;
    while (at < content.size()) {
        const std::size_t end = std::min(content.find_first_of("\r\n", at), content.size());
        entries.emplace_back(content.substr(at, end - at));
        at = end;
        // CR is tried before LF, so CR LF ends one entry while LF CR ends two: "A\n\rB" gives A,
        // an empty entry and B.
        if (at < content.size() && content[at] == '\r')
            ++at;
        if (at < content.size() && content[at] == '\n')
            ++at;
    }
    return entries;
}

} // namespace marvolin
