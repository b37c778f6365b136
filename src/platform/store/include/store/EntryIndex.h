// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/LargeBuffer.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace marvolin {

// Where each entry of a list starts, in list order.
//
// One flat array would make removing an early entry of thirty million move
// hundreds of megabytes, and growing it by doubling would hold the old copy
// beside the new one. So the index is cut into segments of a fixed number of
// slots: a removal moves the rest of one segment only, an append fills the
// last segment or starts a new one, and nothing is ever copied to grow.
// A slot holds an entry's distance from its segment's base: in 2 bytes in a
// segment of entries that lie close together (short titles, whose index
// would otherwise cost nearly what their text does), else in 4, half a
// pointer. An entry too far from the base starts a segment of its own.
class EntryIndex {
public:
    explicit EntryIndex(std::uint32_t segmentSlots = 4096) : segmentSlots_(segmentSlots) {}
    EntryIndex(EntryIndex &&) noexcept = default;
    EntryIndex &operator=(EntryIndex &&) noexcept = default;

    std::size_t Count() const { return count_; }
    const char *Start(std::size_t index) const
    {
        assert(index < count_);
        const std::size_t s = SegmentOf(index);
        return segments_[s].At(index - firsts_[s]);
    }

    // Appends many entries in a row, such as a file's being loaded, keeping
    // the last segment's state in locals while it lives.
    class Filler {
    public:
        explicit Filler(EntryIndex &index) : index_(index) { Load(); }
        ~Filler() { Store(); }
        Filler(const Filler &) = delete;
        Filler &operator=(const Filler &) = delete;

        // Entries appended by this filler.
        std::size_t Added() const { return added_ + count_ - loaded_; }

        bool Append(const char *entry)
        {
            const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(entry) - base_;
            if (count_ < limit_ && offset <= maxOffset_) {
                if (narrow_)
                    static_cast<std::uint16_t *>(offsets_)[count_++] = static_cast<std::uint16_t>(offset);
                else
                    static_cast<std::uint32_t *>(offsets_)[count_++] = static_cast<std::uint32_t>(offset);
                return true;
            }
            Store();
            const bool appended = index_.AppendInNewSegment(entry);
            added_ += appended;
            Load();
            return appended;
        }

    private:
        void Load()
        {
            if (index_.segments_.empty()) {
                count_ = loaded_ = limit_ = 0;
                return;
            }
            const Segment &last = index_.segments_.back();
            base_ = reinterpret_cast<std::uintptr_t>(last.base);
            offsets_ = last.offsets;
            narrow_ = last.narrow;
            maxOffset_ = last.MaxOffset();
            count_ = loaded_ = last.count;
            limit_ = index_.segmentSlots_;
        }
        void Store()
        {
            if (index_.segments_.empty())
                return;
            Segment &last = index_.segments_.back();
            index_.count_ += count_ - last.count;
            added_ += count_ - loaded_;
            loaded_ = last.count = count_;
        }

        EntryIndex &index_;
        std::uintptr_t base_ = 0;
        void *offsets_ = nullptr;
        bool narrow_ = false;
        std::uintptr_t maxOffset_ = 0;
        std::size_t count_ = 0;
        std::size_t loaded_ = 0; // count_ when last loaded or stored
        std::size_t limit_ = 0;
        std::size_t added_ = 0; // appended before that
    };

    // Appends where an entry starts; false when memory ran out.
    bool Append(const char *entry) { return Filler(*this).Append(entry); }

    // Returns the segment the removal emptied and took out, or kNoSegment.
    std::size_t RemoveAt(std::size_t index);
    void Clear();

    // Segments, for moving entries to other memory a few at a time.
    static constexpr std::size_t kNoSegment = SIZE_MAX;
    std::size_t Segments() const { return segments_.size(); }
    std::size_t SegmentOfEntry(std::size_t index) const { return SegmentOf(index); }
    template <class Visit> void VisitSegment(std::size_t s, Visit &&visit) const
    {
        const auto all = [&](const char *entry) {
            visit(entry);
            return true;
        };
        segments_[s].VisitFrom(0, all);
    }
    // Moves the segment's entries, in order, to where place(start) puts
    // each and returns: ascending, each after the one before it ends, and
    // within 4 GiB of the first. So packed, they lie no further apart than
    // before, and the segment's slots still hold them.
    template <class Place> void MoveSegment(std::size_t s, Place &&place)
    {
        Segment &segment = segments_[s];
        const char *base = nullptr;
        for (std::size_t slot = 0; slot < segment.count; ++slot) {
            const char *moved = place(segment.At(slot));
            base = slot == 0 ? moved : base;
            segment.Set(slot, static_cast<std::size_t>(moved - base));
        }
        segment.base = base;
    }
    // Before appending a text of `bytes` bytes holding about `entries`
    // entries: when their slots would fill much of the largest slabs, slot
    // memory comes in those from now on, since small slabs cost more to
    // touch (a fresh small page is a fault of its own).
    void Expect(std::size_t entries, std::size_t bytes);
    // An empty index with segments of the same size.
    EntryIndex Empty() const { return EntryIndex(segmentSlots_); }

    // Calls visit(start) for the entries from `from` on, in order, until it
    // returns false; returns the index of that entry, or Count().
    template <class Visit> std::size_t VisitFrom(std::size_t from, Visit &&visit) const
    {
        if (from >= count_)
            return count_;
        std::size_t index = from;
        for (std::size_t s = SegmentOf(from); s < segments_.size(); ++s) {
            const Segment &segment = segments_[s];
            const std::size_t first = index - firsts_[s];
            const std::size_t stopped = segment.VisitFrom(first, visit);
            index += stopped - first;
            if (stopped < segment.count)
                return index;
        }
        return count_;
    }

private:
    // Counts are not 2- or 4-byte values, so that the compiler knows a slot
    // being written cannot change them and keeps them in registers while
    // loading.
    struct Segment {
        const char *base;
        void *offsets; // std::uint16_t when narrow, else std::uint32_t
        std::size_t count;
        bool narrow;

        std::uintptr_t MaxOffset() const { return narrow ? UINT16_MAX : UINT32_MAX; }
        const char *At(std::size_t slot) const
        {
            return base + (narrow ? static_cast<const std::uint16_t *>(offsets)[slot]
                                  : static_cast<const std::uint32_t *>(offsets)[slot]);
        }
        void Set(std::size_t slot, std::size_t offset)
        {
            assert(offset <= MaxOffset());
            if (narrow)
                static_cast<std::uint16_t *>(offsets)[slot] = static_cast<std::uint16_t>(offset);
            else
                static_cast<std::uint32_t *>(offsets)[slot] = static_cast<std::uint32_t>(offset);
        }
        // visit(start) from slot `from` on until it returns false; returns
        // that slot, or count. The width is chosen once, outside the loop.
        template <class Visit> std::size_t VisitFrom(std::size_t from, Visit &visit) const
        {
            return narrow ? Walk(static_cast<const std::uint16_t *>(offsets), from, visit)
                          : Walk(static_cast<const std::uint32_t *>(offsets), from, visit);
        }
        template <class Offset, class Visit>
        std::size_t Walk(const Offset *slotOffsets, std::size_t slot, Visit &visit) const
        {
            for (; slot < count; ++slot)
                if (!visit(base + slotOffsets[slot]))
                    return slot;
            return count;
        }
    };

    std::size_t SegmentOf(std::size_t index) const;
    bool AppendInNewSegment(const char *entry);
    bool NextIsNarrow() const;
    // Whether entries this many bytes apart fill at least half a narrow
    // segment before one lies too far for 2 bytes.
    bool NarrowHolds(std::size_t spacing) const;
    void *NewSlots(bool narrow);
    std::size_t UnitBytes() const;

    std::size_t segmentSlots_; // slots a segment holds
    std::size_t count_ = 0;
    std::vector<Segment> segments_;
    std::vector<std::size_t> firsts_; // the index of each segment's first entry
    // Slot memory comes in slabs that grow from one segment's worth to a
    // huge page's, so a short list stays small and a long one is cheap to
    // touch. A slab is cut in units of a narrow segment's slots, two for a
    // wide one; slots of emptied segments are used again.
    std::vector<LargeBytes> slabs_;
    std::size_t slabRoom_ = 0; // units left in the last slab
    std::size_t nextSlab_ = 2; // units the next slab holds
    std::vector<void *> spareNarrow_, spareWide_;
};

} // namespace marvolin
