// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/EntryIndex.h"
#include "store/LargeBuffer.h"
#include "store/LegacyCodePage.h"

#include <cassert>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvolin {

// The line break a list file's every entry ends with when written: the one
// place it is spelt.
inline constexpr char kLineBreak[] = "\r\n";
inline constexpr std::size_t kLineBreakSize = sizeof kLineBreak - 1;

// Deleted entries' bytes are reclaimed once they outweigh the live ones and
// come to `from` bytes, moving about `step` bytes of live entries with each
// change to the list.
struct Reclaiming {
    std::size_t from = std::size_t{1} << 20;
    std::size_t step = std::size_t{1} << 20;
};

// The entries of one list box as byte strings, kept exactly as typed or read.
//
// A million entries must stay cheap, so there is no object per entry: the
// bytes live in a few large blocks that never move (a loaded file's text is
// kept whole as one block), each entry followed by CR or LF, and the list is
// an index of where each entry starts.
class ListStore {
public:
    // `segmentSlots` sizes the index's segments (tests make them, and the
    // reclaiming's sizes, small).
    explicit ListStore(std::uint32_t segmentSlots = 4096, Reclaiming reclaiming = {})
        : index_(segmentSlots), reclaiming_(reclaiming)
    {
    }

    // A buffer for a list file's text of `size` bytes, with room for the
    // terminator and the padding the store needs after it.
    static LargeBytes NewTextBuffer(std::size_t size);

    std::size_t Count() const { return index_.Count(); }
    std::string_view At(std::size_t index) const;
    // Which entries the list holds: a number no other list, and no other
    // state of this one, ever had (moving the list takes it along).
    std::uint64_t Version() const { return version_; }
    // Whether the text a save writes is the loaded file's text itself.
    bool IsLoadedText() const { return Count() == 0 || asLoaded_.entries == Count(); }
    // The entry's first bytes, at most `most` of them, without looking
    // further (a row shows no more, however long the entry).
    std::string_view Prefix(std::size_t index, std::size_t most) const;
    // Calls visit(start) for the entries from `from` on until it returns
    // false; returns where it stopped, or Count().
    template <class Visit> std::size_t VisitFrom(std::size_t from, Visit &&visit) const
    {
        return index_.VisitFrom(from, std::forward<Visit>(visit));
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

    // The size of the list file for these entries: each entry then CR LF
    // (each entry's bytes are kept with one byte after them).
    std::size_t TextSize() const { return liveBytes_ + Count() * (kLineBreakSize - 1); }
    // That text, a piece at a time: copies the next bytes from `cursor` on
    // into out, at most `room` of them, and returns how many (0 at its end).
    struct TextCursor {
        std::size_t entry = 0;
        std::size_t offset = 0; // into the entry and its CR LF
        std::size_t length = 0; // of the entry, once a part of it has gone
    };
    std::size_t CopyText(TextCursor &cursor, char *out, std::size_t room) const;
    // The next part of that text from `cursor` on, empty at its end: the
    // loaded file's own bytes for the entries still as it held them (each
    // with CR LF, none removed), anything else copied into `scratch`, at
    // most `room` bytes.
    std::string_view NextText(TextCursor &cursor, char *scratch, std::size_t room) const;

    // Whether any entry is not UTF-8 (the old program's, in a legacy code
    // page): worked out the first time it is asked for, then kept up as
    // entries are appended.
    bool HoldsLegacy() const;
    // Whether HoldsLegacy() is known without a look at the titles.
    bool LegacyKnown() const { return holdsLegacy_.has_value(); }
    // The one code page the entries that are not UTF-8 are shown and saved
    // in: the one decided for the file they came from, else the user's own.
    int LegacyCodePage() const { return legacyCodePage_ ? legacyCodePage_ : UserLegacyCodePage(); }
    void SetLegacyCodePage(int codePage) { legacyCodePage_ = codePage; }
    // Entries that are not UTF-8, from all over the list, each ended by LF,
    // about `most` bytes of them at most: what that decision reads. A list
    // of any length is sampled in the same few steps.
    std::string LegacySample(std::size_t most) const;
    // In a list as loaded (before any change) that holds the old program's
    // titles, those whose bytes beyond ASCII happen to be valid UTF-8 too (by index, in order):
    // which encoding they are in is for the list's code page to tell. Told
    // by the split as it took them, so that no entry is looked at again.
    std::vector<std::size_t> Utf8LookingEntries() const;

private:
    struct Block {
        LargeBytes bytes;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };

    static std::size_t EntryLength(const char *entry);
    void ReclaimSome();
    void ReclaimStep();

    static std::uint64_t NextVersion();
    std::uint64_t version_ = NextVersion();
    EntryIndex index_;
    // The first `entries` entries are `bytes` bytes of a loaded file's text
    // from `text` on, exactly as a save writes them.
    struct AsLoaded {
        const char *text = nullptr;
        std::size_t bytes = 0;
        std::size_t entries = 0;
    } asLoaded_;
    std::vector<Block> blocks_;
    std::size_t liveBytes_ = 0;
    std::size_t deadBytes_ = 0;
    mutable std::optional<bool> holdsLegacy_;
    // What the split told of the loaded text's entries: the first
    // `inUtf8Text` are UTF-8 text, and of the rest those in `told` look so.
    struct LoadedLooking {
        std::size_t inUtf8Text = 0;
        std::vector<std::size_t> told;
        bool Add(std::size_t entry) noexcept; // false where memory ran out
    } loadedLooking_;
    int legacyCodePage_ = 0;

    // Reclaiming deleted entries' bytes: the live entries are copied to new
    // blocks a few segments at a time, a step with each change, so that no
    // command waits for the whole list; the old blocks go once the last
    // segment has moved.
    Reclaiming reclaiming_;
    struct Move {
        bool running = false;
        std::size_t next = 0;      // the next segment to move
        std::size_t end = 0;       // the segments before it are those to move
        std::size_t oldBlocks = 0; // blocks_ before this many go at the end
        std::vector<Block> moved;  // where the moved entries are
        std::size_t deadMoved = 0; // bytes deleted since in memory that stays
    } move_;
};

} // namespace marvolin
