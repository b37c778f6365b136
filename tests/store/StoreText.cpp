// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreText.h"

#include "store/ListText.h"

#include "ReferenceListText.h"

#include "base/Utf16.h"

#include <algorithm>
#include <cstring>

namespace marvolin {

// Runs list file text through the store and through the plain and vector splits, and works out the
// answers they are held to. StoreWrites and StoreReads fill a store and take its text from
// WrittenText. SplitEveryWay, ToldEveryWay and LookingEveryWay each run the splits anew through
// EveryWay and keep one part of what they gave. The Reference functions use no split: they rest on
// a plain scan and IsUtf8.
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
    // The size travels beside the buffer, which carries none itself and is given up to the store
    // by the move.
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
// What one run of a split gave: `entries` and `toldOfEntries` grow together, so index i means the
// same entry in both.
struct Way {
    std::vector<std::string> entries;
    TextBytes told = TextBytes::Untold;
    std::vector<EntryBytes> toldOfEntries;
};

template <class Split> Way SplitWith(Split split, std::string_view file)
{
    // The split takes a mutable pointer, so each run gets a copy of its own. The zeros added give
    // a file without a NUL its end, with kTextPadding bytes after it.
    std::string text(file);
    text.append(kTextPadding + 1, '\0');
    Way way;
    split(
        text.data(),
        [&](const char *entry, std::size_t length, bool, EntryBytes told) {
            way.entries.emplace_back(entry, length);
            way.toldOfEntries.push_back(told);
            return true;
        },
        &way.told);
    return way;
}

// The plain split comes first and runs on any processor, so the result is never empty;
// ToldEveryWay counts on that place. A vector split joins only if it is built in and the processor
// has its instructions.
std::vector<Way> EveryWay(std::string_view file)
{
    std::vector<Way> ways;
    ways.push_back(
        SplitWith([](char *p, auto &&onEntry, TextBytes *told) { return SplitListTextPlain(p, onEntry, told); }, file));
#ifdef MARVOLIN_SPLIT_SSE2
    if (HasSse2())
        ways.push_back(SplitWith(
            [](char *p, auto &&onEntry, TextBytes *told) { return SplitListTextSse2(p, onEntry, told); }, file));
#endif
#ifdef MARVOLIN_AVX2
    if (HasAvx2())
        ways.push_back(SplitWith(
            [](char *p, auto &&onEntry, TextBytes *told) { return SplitListTextAvx2(p, onEntry, told); }, file));
    if (HasAvx512())
        ways.push_back(SplitWith(
            [](char *p, auto &&onEntry, TextBytes *told) { return SplitListTextAvx512(p, onEntry, told); }, file));
#endif
    return ways;
}
} // namespace

std::vector<std::vector<std::string>> SplitEveryWay(std::string_view file)
{
    std::vector<std::vector<std::string>> ways;
    for (Way &way : EveryWay(file))
        ways.push_back(std::move(way.entries));
    return ways;
}

std::vector<TextBytes> ToldEveryWay(std::string_view file)
{
    // The plain split tells nothing: it leaves the check to a save.
    std::vector<TextBytes> ways;
    for (const Way &way : EveryWay(file))
        ways.push_back(way.told);
    ways.erase(ways.begin());
    return ways;
}

namespace {
bool IsAsciiText(std::string_view text)
{
    // Where char is signed, byte 0xC4 would compare as -60 and pass for ASCII without the cast.
    return std::ranges::all_of(text, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// An empty entry counts as ASCII, so it is never marked.
bool LooksUtf8(std::string_view entry)
{
    return !IsAsciiText(entry) && IsUtf8(entry);
}
} // namespace

std::vector<std::vector<bool>> LookingEveryWay(std::string_view file)
{
    std::vector<std::vector<bool>> ways;
    for (const Way &way : EveryWay(file)) {
        std::vector<bool> looking;
        // Starts true so that the first entry may be told InUtf8Text; from then on it holds
        // whether the entry before was.
        bool inUtf8Text = true;
        for (std::size_t i = 0; i < way.entries.size(); ++i) {
            const EntryBytes told = way.toldOfEntries[i];
            // A text told UTF-8 up to an entry is so: once not, never again.
            if (told == EntryBytes::InUtf8Text &&
                (!inUtf8Text || (!IsAsciiText(way.entries[i]) && !IsUtf8(way.entries[i]))))
                return {};
            inUtf8Text = told == EntryBytes::InUtf8Text;
            looking.push_back(told == EntryBytes::Utf8Looking || (inUtf8Text && LooksUtf8(way.entries[i])));
        }
        ways.push_back(std::move(looking));
    }
    return ways;
}

// One-sided on purpose: marks beyond the reference pass, missing ones do not. Told {1, 1} against
// {0, 1} holds, told {0, 1} against {1, 1} fails.
bool TellsEvery(const std::vector<bool> &told, const std::vector<bool> &reference)
{
    if (told.size() != reference.size())
        return false;
    for (std::size_t i = 0; i < told.size(); ++i)
        if (reference[i] && !told[i])
            return false;
    return true;
}

// Each entry is judged alone, so a character broken by a line end counts as UTF-8 in neither
// entry.
std::vector<bool> ReferenceLooking(std::string_view file)
{
    std::vector<bool> looking;
    for (const std::string &entry : ReferenceTextToList(file))
        looking.push_back(LooksUtf8(entry));
    return looking;
}

TextBytes ReferenceTold(std::string_view file)
{
    const std::string_view text = file.substr(0, file.find('\0'));
    // ASCII is asked first because such a text is valid UTF-8 too. An empty text, or one that
    // starts with NUL, comes out as Ascii.
    if (IsAsciiText(text))
        return TextBytes::Ascii;
    return IsUtf8(text) ? TextBytes::Utf8 : TextBytes::Untold;
}

} // namespace marvolin
