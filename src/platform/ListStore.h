#pragma once

#include "platform/LargeBuffer.h"

#include <cassert>
#include <cstddef>
#include <string_view>
#include <vector>

// The entries of one list box as byte strings, kept exactly as typed or read.
//
// A million entries must stay cheap, so there is no object per entry: the
// bytes live in a few large blocks that never move (a loaded file's text is
// kept whole as one block), each entry followed by CR or LF, and the list is
// an array of pointers to where each entry starts.
class ListStore {
public:
    // A buffer for a list file's text of `size` bytes, with room for the
    // terminator and the padding the store needs after it.
    static LargeBytes NewTextBuffer(std::size_t size);

    std::size_t Count() const { return entries_.size(); }
    std::string_view At(std::size_t index) const;
    // Where an entry's bytes start; they end at the first CR or LF, which
    // always follows. Reading up to it costs nothing of the length's scan.
    const char *Start(std::size_t index) const
    {
        assert(index < Count());
        return entries_[index];
    }

    // Copies the entry in at the end; false when memory ran out or the entry
    // holds a CR or LF, which no entry can.
    bool Append(std::string_view entry);
    // Takes over a buffer from NewTextBuffer holding `size` bytes of a list
    // file and appends its entries, at most `maxEntries` of them. Returns
    // whether every entry was appended.
    bool AppendText(LargeBytes buffer, std::size_t size, std::size_t maxEntries);

    void RemoveAt(std::size_t index);
    void Clear();

    // The size of the list file for these entries: each entry then CR LF.
    std::size_t TextSize() const { return liveBytes_ + entries_.size(); }
    // Writes that text to `out`, which has room for TextSize() bytes and
    // kTextSlack more that the copying may scribble on.
    void WriteText(char *out) const;
    static constexpr std::size_t kTextSlack = 16;

private:
    struct Block {
        LargeBytes bytes;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };

    static std::size_t EntryLength(const char *entry);
    static char *CopyEntry(const char *entry, char *out);
    void CompactIfWasteful();

    std::vector<const char *, LargeAllocator<const char *>> entries_;
    std::vector<Block> blocks_;
    std::size_t liveBytes_ = 0;
    std::size_t deadBytes_ = 0;
};
