#include "platform/ListStore.h"

#include "platform/ListText.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Bytes after a block's capacity, so that the 16-byte search in EntryLength
// never reads past the allocation.
constexpr std::size_t kPadding = 16;
// Added entries share blocks of this size.
constexpr std::size_t kBlockSize = 64 * 1024;
// Deleted entries' bytes are reclaimed once they outweigh the live ones by this much.
constexpr std::size_t kCompactThreshold = 1024 * 1024;

// A block for entries. Its padding is always zeroed, so that the 16-byte
// search past an entry's end reads defined bytes. A block for added entries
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

char *ListStore::CopyEntry(const char *entry, char *out)
{
#ifdef MARVOLIN_SSE2
    // Copy 16 bytes at a time until the terminator shows up; the bytes copied
    // past it are overwritten by what comes next or fall in the slack.
    for (;; entry += 16, out += 16) {
        const __m128i bytes = Load16(entry);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bytes);
        if (const unsigned mask = LineBreakMask(bytes); mask != 0) {
            out += std::countr_zero(mask);
            break;
        }
    }
#else
    const std::size_t length = EntryLength(entry);
    std::memcpy(out, entry, length);
    out += length;
#endif
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

void ListStore::WriteText(char *out) const
{
    for (const char *entry : entries_)
        out = CopyEntry(entry, out);
}

std::string_view ListStore::At(std::size_t index) const
{
    assert(index < Count());
    const char *entry = entries_[index];
    return {entry, EntryLength(entry)};
}

bool ListStore::Append(std::string_view entry)
{
    // An entry ends at its CR or LF: one inside it would split it, and the
    // byte count that sizes a save would no longer hold.
    if (entry.find_first_of("\r\n") != std::string_view::npos)
        return false;
    const std::size_t needed = entry.size() + 1;
    try {
        if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < needed) {
            const std::size_t capacity = std::max(kBlockSize, needed);
            blocks_.push_back(Block{NewBlock(capacity, true), 0, capacity});
        }
        // Grow ahead so that the push_back below cannot throw.
        if (entries_.size() == entries_.capacity())
            entries_.reserve(std::max<std::size_t>(16, entries_.capacity() * 2));
    } catch (const std::bad_alloc &) {
        return false;
    }
    Block &block = blocks_.back();
    char *at = block.bytes.get() + block.used;
    std::memcpy(at, entry.data(), entry.size());
    at[entry.size()] = '\n';
    block.used += needed;
    entries_.push_back(at);
    liveBytes_ += needed;
    return true;
}

bool ListStore::AppendText(LargeBytes buffer, std::size_t size, std::size_t maxEntries)
{
    char *text = buffer.get();
    const std::size_t length = ListTextLength(text, size);
    text[length] = '\n';
    try {
        blocks_.push_back(Block{std::move(buffer), length + 1, length + 1});
        entries_.reserve(entries_.size() + length / 32 + 1);
        return SplitListText(text, text + length, [&](const char *entry, std::size_t entryLength) {
            if (entries_.size() >= maxEntries)
                return false;
            entries_.push_back(entry);
            liveBytes_ += entryLength + 1;
            return true;
        });
    } catch (const std::bad_alloc &) {
        return false;
    }
}

void ListStore::RemoveAt(std::size_t index)
{
    assert(index < Count());
    const std::size_t bytes = EntryLength(entries_[index]) + 1;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    liveBytes_ -= bytes;
    deadBytes_ += bytes;
    CompactIfWasteful();
}

void ListStore::Clear()
{
    decltype(entries_)().swap(entries_);
    blocks_.clear();
    liveBytes_ = 0;
    deadBytes_ = 0;
}

void ListStore::CompactIfWasteful()
{
    if (deadBytes_ < kCompactThreshold || deadBytes_ < liveBytes_)
        return;
    try {
        Block block{NewBlock(liveBytes_, false), 0, liveBytes_};
        for (const char *&entry : entries_) {
            const std::size_t length = EntryLength(entry);
            char *at = block.bytes.get() + block.used;
            std::memcpy(at, entry, length);
            at[length] = '\n';
            block.used += length + 1;
            entry = at;
        }
        blocks_.clear();
        blocks_.push_back(std::move(block));
        deadBytes_ = 0;
    } catch (const std::bad_alloc &) {
        // Keeping the waste is harmless; try again after the next removal.
    }
}
