#include "StoreText.h"

#include "store/ListText.h"

#include <cstring>

namespace marvolin {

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

namespace {
template <class Split> std::vector<std::string> SplitWith(Split split, std::string_view file)
{
    std::string text(file);
    text.append(kTextPadding + 1, '\0');
    std::vector<std::string> entries;
    split(text.data(), [&](const char *entry, std::size_t length, bool) {
        entries.emplace_back(entry, length);
        return true;
    });
    return entries;
}
} // namespace

std::vector<std::vector<std::string>> SplitEveryWay(std::string_view file)
{
    std::vector<std::vector<std::string>> ways;
#ifdef MARVOLIN_SSE2
    ways.push_back(SplitWith([](char *p, auto &&onEntry) { return SplitListTextSse2(p, onEntry); }, file));
#ifdef MARVOLIN_AVX2
    if (HasAvx2())
        ways.push_back(SplitWith([](char *p, auto &&onEntry) { return SplitListTextAvx2(p, onEntry); }, file));
#endif
#else
    ways.push_back(SplitWith([](char *p, auto &&onEntry) { return SplitListText(p, onEntry); }, file));
#endif
    return ways;
}

} // namespace marvolin
