/*
 * Passes text through a fresh ListStore in either direction, so that a test can compare what the
 * store reads with what it writes.
 */
#include "StoreText.h"

#include <cstring>

std::string WrittenText(const ListStore &store)
{
    // WriteText gets kTextSlack bytes of room past the text; the second resize cuts them off
    // again, leaving TextSize() bytes.
    std::string text(store.TextSize() + ListStore::kTextSlack, '\0');
    store.WriteText(text.data());
    text.resize(store.TextSize());
    return text;
}

std::string StoreWrites(const std::vector<std::string> &entries)
{
    ListStore store;
    for (const std::string &entry : entries)
        store.Append(entry);
    return WrittenText(store);
}

std::vector<std::string> StoreReads(std::string_view file, std::string *writtenBack)
{
    ListStore store;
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
