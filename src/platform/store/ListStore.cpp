// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ListStore.h"

#include "store/ListText.h"

#include "base/Utf16.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

namespace marvolin {

namespace {
// Bytes after a block's capacity, so that the searches that read ahead never
// read past the allocation.
constexpr std::size_t kPadding = kTextPadding;
// Added entries share blocks of this size.
constexpr std::size_t kBlockSize = 64 * 1024;
// How much of a loaded text is read to guess how many entries it holds.
constexpr std::size_t kSampleBytes = 64 * 1024;
// Room an entry copied 16 bytes at a time needs: the 16 bytes, and CR LF
// after the last of them, should the line break be there.
constexpr std::size_t kCopyRoom = 16 + 2;

// A block for entries. Its padding is always zeroed, so that the searches
// that read past an entry's end read defined bytes. A block for added entries
// is zeroed whole, because it fills up entry by entry and the search may
// read past the last one into bytes not yet written; a block that takes a
// file's text or a compacted list is written whole at once, so zeroing it
// first would only cost a pass over fresh memory.
LargeBytes NewBlock(std::size_t capacity, bool zeroed)
{
    LargeBytes block = NewLargeBytes(capacity + kPadding);
    std::memset(block.get() + (zeroed ? 0 : capacity), 0, zeroed ? capacity + kPadding : kPadding);
    return block;
}

// Where the last entry an index took from `before` on ends with its line
// break: `text`, where it took none.
const char *TakenUpTo(const EntryIndex &index, std::size_t before, const char *text)
{
    if (index.Count() == before)
        return text;
    const char *last = index.Start(index.Count() - 1);
    const std::size_t length = static_cast<std::size_t>(FindFollowingLineBreak(last) - last);
    return last + length + 1 + (last[length] == '\r' && last[length + 1] == '\n');
}

// About how many entries a text holds, from the line breaks in its start.
std::size_t GuessEntries(const char *text, std::size_t size)
{
    const std::size_t sample = std::min(size, kSampleBytes);
    std::size_t breaks = static_cast<std::size_t>(std::count(text, text + sample, '\n'));
    if (breaks == 0)
        breaks = static_cast<std::size_t>(std::count(text, text + sample, '\r'));
    return sample == 0 ? 0 : size / sample * breaks;
}
} // namespace

LargeBytes ListStore::NewTextBuffer(std::size_t size)
{
    // One more byte for the terminator written after the text.
    return NewBlock(size + 1, false);
}

std::size_t ListStore::EntryLength(const char *entry)
{
    // Every entry is followed by CR or LF inside its padded block.
    return static_cast<std::size_t>(FindFollowingLineBreak(entry) - entry);
}

std::string_view ListStore::NextText(TextCursor &cursor, char *scratch, std::size_t room) const
{
    // The loaded entries still in file form go out as they stand.
    if (cursor.entry == 0 && cursor.offset == 0 && asLoaded_.entries > 0) {
        cursor.entry = asLoaded_.entries;
        return {asLoaded_.text, asLoaded_.bytes};
    }
    return {scratch, CopyText(cursor, scratch, room)};
}

std::size_t ListStore::CopyText(TextCursor &cursor, char *out, std::size_t room) const
{
    std::size_t copied = 0;
    cursor.entry = index_.VisitFrom(cursor.entry, [&](const char *entry) {
#ifdef MARVOLIN_SSE2
        // Whole entries are copied 16 bytes at a time until the line break
        // shows up, in one pass; the bytes copied past it are overwritten by
        // what comes next. Near the end of the room the careful way below
        // takes over.
        if (cursor.offset == 0) {
            char *at = out + copied;
            for (const char *from = entry; at + kCopyRoom <= out + room; from += 16, at += 16) {
                const __m128i bytes = Load16(from);
                _mm_storeu_si128(reinterpret_cast<__m128i *>(at), bytes);
                if (const unsigned mask = LineBreakMask(bytes); mask != 0) {
                    at += std::countr_zero(mask);
                    std::memcpy(at, kLineBreak, kLineBreakSize);
                    copied = static_cast<std::size_t>(at + kLineBreakSize - out);
                    return true;
                }
            }
        }
#endif
        // An entry's end is looked for once: a long one goes in many parts.
        const std::size_t length = cursor.offset > 0 ? cursor.length : EntryLength(entry);
        cursor.length = length;
        if (cursor.offset == 0 && length + kLineBreakSize <= room - copied) {
            std::memcpy(out + copied, entry, length);
            std::memcpy(out + copied + length, kLineBreak, kLineBreakSize);
            copied += length + kLineBreakSize;
            return true;
        }
        // An entry longer than the room left goes in parts, its line break too.
        const std::size_t total = length + kLineBreakSize;
        while (cursor.offset < total && copied < room) {
            if (cursor.offset < length) {
                const std::size_t part = std::min(length - cursor.offset, room - copied);
                std::memcpy(out + copied, entry + cursor.offset, part);
                copied += part;
                cursor.offset += part;
            } else {
                out[copied++] = kLineBreak[cursor.offset++ - length];
            }
        }
        if (cursor.offset < total)
            return false;
        cursor.offset = 0;
        return true;
    });
    // The visit stops at an entry it could not finish, or past the last.
    return copied;
}

std::string_view ListStore::Prefix(std::size_t index, std::size_t most) const
{
    assert(index < Count());
    const char *entry = index_.Start(index);
    // Up to the line break that ends it, which always follows, or `most`.
    std::size_t length = 0;
    while (length < most && entry[length] != '\r' && entry[length] != '\n')
        ++length;
    return {entry, length};
}

std::string_view ListStore::At(std::size_t index) const
{
    assert(index < Count());
    const char *entry = index_.Start(index);
    return {entry, EntryLength(entry)};
}

bool ListStore::Append(std::string_view entry)
{
    // An entry ends at its CR or LF: one inside it would split it, and the
    // byte count that sizes a save would no longer hold.
    if (entry.find_first_of("\r\n") != std::string_view::npos)
        return false;
    if (holdsLegacy_ && !*holdsLegacy_ && !IsUtf8(entry))
        holdsLegacy_ = true; // moved here from a legacy list
    const std::size_t needed = entry.size() + 1;
    try {
        // Never into a block that goes when the reclaiming ends.
        if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < needed ||
            (move_.running && blocks_.size() <= move_.oldBlocks)) {
            const std::size_t capacity = std::max(kBlockSize, needed);
            blocks_.push_back(Block{NewBlock(capacity, true), 0, capacity});
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    Block &block = blocks_.back();
    char *at = block.bytes.get() + block.used;
    if (!index_.Append(at))
        return false;
    std::memcpy(at, entry.data(), entry.size());
    at[entry.size()] = '\n';
    block.used += needed;
    liveBytes_ += needed;
    version_ = NextVersion();
    if (move_.running)
        ReclaimStep();
    return true;
}

namespace {

// Whether no byte is above 0x7F: a word at a time, which compilers widen.
bool IsAscii(std::string_view bytes)
{
    std::uint64_t high = 0;
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= bytes.size(); at += 8) {
        std::memcpy(&word, bytes.data() + at, 8);
        high |= word;
    }
    for (; at < bytes.size(); ++at)
        high |= static_cast<unsigned char>(bytes[at]);
    return (high & 0x8080808080808080u) == 0;
}

// Whether a text is UTF-8, 64 bytes at a time, as the split tells it; the
// last bytes from a zeroed copy (the check reads two bytes past a block, in
// a loaded text's padding).
bool IsUtf8Text(std::string_view text)
{
#ifdef MARVOLIN_SSE2
    Utf8Carry carry;
    const auto block = [&carry](const char *bytes, std::uint64_t inText) {
        const BlockBytes found = FindBlockBytes(bytes);
        return Utf8Step<CheckUtf8>(bytes, found, found.high & inText, inText, carry) == 0;
    };
    std::size_t at = 0;
    for (; at + 64 <= text.size(); at += 64)
        if (!block(text.data() + at, ~std::uint64_t{0}))
            return false;
    char last[64 + 2] = {};
    std::memcpy(last, text.data() + at, text.size() - at);
    return block(last, (std::uint64_t{1} << (text.size() - at)) - 1) && carry.continuations == 0;
#else
    return IsUtf8(text);
#endif
}

} // namespace

bool ListStore::HoldsLegacy() const
{
    if (holdsLegacy_)
        return *holdsLegacy_;
    // The entries still as the loaded file held them are one text: most
    // are ASCII or UTF-8 throughout, told in one pass at memory's speed.
    const std::string_view loaded(asLoaded_.text, asLoaded_.bytes);
    const bool loadedClean = asLoaded_.entries > 0 && IsUtf8Text(loaded);
    bool found = false;
    index_.VisitFrom(loadedClean ? asLoaded_.entries : 0, [&found](const char *entry) {
        const std::string_view bytes(entry, EntryLength(entry));
        found = !IsAscii(bytes) && !IsUtf8(bytes);
        return !found;
    });
    return *(holdsLegacy_ = found);
}

std::string ListStore::LegacySample(std::size_t most) const
{
    std::string sample;
    if (holdsLegacy_ == false || Count() == 0)
        return sample;
    // Entries at even steps over the list, each cut to its first bytes (at
    // an ASCII byte, where there is one, so that no character is cut in
    // two): a huge entry is not read whole.
    constexpr std::size_t kLooks = 1024, kEntryMost = 256;
    const std::size_t step = std::max<std::size_t>(1, Count() / kLooks);
    for (std::size_t at = 0; at < Count() && sample.size() < most; at += step) {
        std::string_view entry = Prefix(at, kEntryMost);
        if (entry.size() == kEntryMost) {
            const std::string_view whole = entry;
            while (!entry.empty() && static_cast<unsigned char>(entry.back()) >= 0x80)
                entry.remove_suffix(1);
            if (entry.empty())
                entry = whole;
        }
        if (IsAscii(entry) || IsUtf8(entry))
            continue;
        sample.append(entry);
        sample += '\n';
    }
    return sample;
}

bool ListStore::LoadedLooking::Add(std::size_t entry) noexcept
{
    try {
        told.push_back(entry);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

std::vector<std::size_t> ListStore::Utf8LookingEntries() const
{
    std::vector<std::size_t> found;
    if (!HoldsLegacy())
        return found;
    // The split told those after the text stopped being UTF-8; those before
    // are UTF-8, and only those beyond ASCII are looked for.
    std::size_t at = 0;
    index_.VisitFrom(0, [&](const char *entry) {
        if (at >= loadedLooking_.inUtf8Text)
            return false;
        if (!IsAscii({entry, EntryLength(entry)}))
            found.push_back(at);
        ++at;
        return true;
    });
    found.insert(found.end(), loadedLooking_.told.begin(), loadedLooking_.told.end());
    return found;
}

std::uint64_t ListStore::NextVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

bool ListStore::AppendText(LargeBytes buffer, std::size_t size, std::size_t maxEntries)
{
    version_ = NextVersion();
    holdsLegacy_.reset();
    char *text = buffer.get();
    text[size] = '\0'; // the text ends at its first NUL, or here
    try {
        blocks_.push_back(Block{std::move(buffer), size + 1, size + 1});
    } catch (const std::bad_alloc &) {
        return false;
    }
    index_.Expect(GuessEntries(text, size), size);
    const std::size_t before = Count();
    const std::size_t room = maxEntries - std::min(maxEntries, before);
    std::size_t endedByCrLf = 0; // a local, which the loop keeps in a register
    bool complete = false;
    TextBytes bytes = TextBytes::Untold;
    loadedLooking_ = {};
    {
        EntryIndex::Filler filler(index_);
        // The first entry after which the text is not UTF-8 (a comparison
        // the split's loop for UTF-8 text leaves out, told at compile time).
        std::size_t inUtf8Text = SIZE_MAX;
        const auto take = [&](const char *entry, std::size_t length, bool crlf, EntryBytes told) {
            if (!filler.Append(entry))
                return false;
            endedByCrLf += crlf;
            if (told != EntryBytes::InUtf8Text && inUtf8Text == SIZE_MAX)
                inUtf8Text = filler.Added() - 1;
            // Those the split tells may look like UTF-8 are few in a text that is not.
            return told != EntryBytes::Utf8Looking || before > 0 || IsAscii({entry, length}) ||
                   !IsUtf8({entry, length}) || loadedLooking_.Add(filler.Added() - 1);
        };
        // A text has at most one entry more than bytes: most lists cannot
        // reach their limit, and need not count on the way.
        if (room > size)
            complete = SplitListText(text, take, &bytes);
        else
            complete = SplitListText(text, [&](const char *entry, std::size_t entryLength, bool crlf, EntryBytes told) {
                return filler.Added() < room && take(entry, entryLength, crlf, told);
            });
        loadedLooking_.inUtf8Text = before > 0 ? 0 : std::min(inUtf8Text, filler.Added());
    }
    // The entries' bytes with one line break each: the text they took up,
    // less the second byte of each CR LF.
    const std::size_t taken = static_cast<std::size_t>(TakenUpTo(index_, before, text) - text);
    liveBytes_ += taken - endedByCrLf;
    // A text whose every entry CR LF ends is the file the entries make.
    if (before == 0 && endedByCrLf == Count())
        asLoaded_ = {text, taken, Count()};
    // A list that is all one UTF-8 text holds no title of the old program's:
    // known now, at no cost, so that a save need not look.
    if (before == 0 && complete && bytes != TextBytes::Untold)
        holdsLegacy_ = false;
    return complete;
}

void ListStore::RemoveAt(std::size_t index)
{
    assert(index < Count());
    version_ = NextVersion();
    const char *entry = index_.Start(index);
    const std::size_t bytes = EntryLength(entry) + 1;
    // The loaded entries before it stay as they stand.
    if (index < asLoaded_.entries)
        asLoaded_ = {asLoaded_.text, static_cast<std::size_t>(entry - asLoaded_.text), index};
    const std::size_t segment = move_.running ? index_.SegmentOfEntry(index) : 0;
    const std::size_t erased = index_.RemoveAt(index);
    liveBytes_ -= bytes;
    deadBytes_ += bytes;
    // The last entry gone, every block and slab goes back to the system.
    if (Count() == 0) {
        Clear();
        GiveBackFreedMemory();
        return;
    }
    if (move_.running) {
        // Bytes in a segment moved already, or in one added since, stay
        // dead once the old blocks have gone.
        if (segment < move_.next || segment >= move_.end)
            move_.deadMoved += bytes;
        if (erased != EntryIndex::kNoSegment) {
            move_.next -= erased < move_.next;
            move_.end -= erased < move_.end;
        }
    }
    ReclaimSome();
}

void ListStore::Clear()
{
    version_ = NextVersion();
    holdsLegacy_.reset();
    loadedLooking_ = {};
    index_.Clear();
    asLoaded_ = {};
    blocks_.clear();
    liveBytes_ = 0;
    deadBytes_ = 0;
    move_ = {};
}

void ListStore::ReclaimSome()
{
    if (!move_.running && deadBytes_ >= reclaiming_.from && deadBytes_ >= liveBytes_) {
        // The entries will no longer be the loaded text.
        asLoaded_ = {};
        move_ = {true, 0, index_.Segments(), blocks_.size(), {}, 0};
    }
    if (move_.running)
        ReclaimStep();
}

void ListStore::ReclaimStep()
{
    // The segments of this step, and the bytes their entries take.
    std::size_t last = move_.next, bytes = 0;
    for (; last < move_.end && bytes < reclaiming_.step; ++last)
        index_.VisitSegment(last, [&](const char *entry) { bytes += EntryLength(entry) + 1; });
    if (last > move_.next) {
        try {
            move_.moved.reserve(move_.moved.size() + 1);
            move_.moved.push_back(Block{NewBlock(bytes, false), bytes, bytes});
        } catch (const std::bad_alloc &) {
            // Keeping the waste is harmless: what moved stays where it is,
            // and a later removal starts over.
            for (Block &block : move_.moved)
                blocks_.push_back(std::move(block));
            move_ = {};
            return;
        }
        char *at = move_.moved.back().bytes.get();
        for (std::size_t s = move_.next; s < last; ++s)
            index_.MoveSegment(s, [&](const char *entry) {
                const std::size_t length = EntryLength(entry);
                char *to = at;
                std::memcpy(to, entry, length);
                to[length] = '\n';
                at += length + 1;
                return to;
            });
        move_.next = last;
    }
    if (move_.next < move_.end)
        return;
    // Every entry is out of the old blocks: they go, the moved ones stay
    // (full, so that added entries go to blocks zeroed for them).
    try {
        blocks_.reserve(blocks_.size() + move_.moved.size());
    } catch (const std::bad_alloc &) {
        return; // done at a later step
    }
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(move_.oldBlocks));
    blocks_.insert(blocks_.begin(), std::make_move_iterator(move_.moved.begin()),
                   std::make_move_iterator(move_.moved.end()));
    deadBytes_ = move_.deadMoved;
    move_ = {};
}

} // namespace marvolin
