#include "StoreText.h"

#include <cstring>

std::string WrittenText(const ListStore &store)
{
    // In small pieces, so that entries and their line ends are split too.
    std::string text;
    ListStore::TextCursor cursor;
    char scratch[7];
    for (std::string_view piece; !(piece = store.NextText(cursor, scratch, sizeof scratch)).empty();)
        text += piece;
    return text;
}

std::string StoreWrites(const std::vector<std::string> &entries)
{
    ListStore store(3); // small segments, so that entries span several
    for (const std::string &entry : entries)
        store.Append(entry);
    return WrittenText(store);
}

std::vector<std::string> StoreReads(std::string_view file, std::string *writtenBack)
{
    ListStore store(3); // small segments, so that entries span several
    LargeBytes buffer = ListStore::NewTextBuffer(file.size());
    std::memcpy(buffer.get(), file.data(), file.size());
    store.AppendText(std::move(buffer), file.size(), SIZE_MAX);
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < store.Count(); ++i)
        entries.emplace_back(store.At(i));
    if (writtenBack)
        *writtenBack = WrittenText(store);
    return entries;
}
