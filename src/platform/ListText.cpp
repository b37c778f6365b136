/*
 * Joins entries into list file text, CR LF after each, and splits such text back into owned
 * copies.
 */
#include "platform/ListText.h"

std::string ListToText(const std::vector<std::string_view> &entries)
{
    std::size_t size = 0;
    for (auto entry : entries)
        size += entry.size() + 2;
    std::string text;
    text.reserve(size);
    for (auto entry : entries) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> TextToList(std::string_view content)
{
    std::vector<std::string> entries;
    const char *begin = content.data();
    // Text from the first NUL on is dropped; "a\r\nb" gives two entries, with or without a final
    // break.
    SplitListText(begin, begin + ListTextLength(begin, content.size()), [&](const char *entry, std::size_t length) {
        entries.emplace_back(entry, length);
        return true;
    });
    return entries;
}
