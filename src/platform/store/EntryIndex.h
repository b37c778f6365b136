#pragma once

#include "LargeBuffer.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// Where each entry of a list starts, in list order.
//
// One flat array would make removing an early entry of thirty million move
// hundreds of megabytes, and growing it by doubling would hold the old copy
// beside the new one. So the index is cut into segments of a fixed number of
// slots: a removal moves the rest of one segment only, an append fills the
// last segment or starts a new one, and nothing is ever copied to grow.
// A slot holds an entry's distance from its segment's base in 4 bytes, half
// a pointer; an entry too far from the base starts a segment of its own.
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
        return segments_[s].base + segments_[s].offsets[index - firsts_[s]];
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
            if (count_ < limit_ && offset <= UINT32_MAX) {
                offsets_[count_++] = static_cast<std::uint32_t>(offset);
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
        std::uint32_t *offsets_ = nullptr;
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
        const Segment &segment = segments_[s];
        for (std::size_t slot = 0; slot < segment.count; ++slot)
            visit(segment.base + segment.offsets[slot]);
    }
    // Moves the segment's entries, in order, to where place(start) puts
    // each and returns: ascending, and within 4 GiB of the first.
    template <class Place> void MoveSegment(std::size_t s, Place &&place)
    {
        Segment &segment = segments_[s];
        const char *base = nullptr;
        for (std::size_t slot = 0; slot < segment.count; ++slot) {
            const char *moved = place(segment.base + segment.offsets[slot]);
            base = slot == 0 ? moved : base;
            segment.offsets[slot] = static_cast<std::uint32_t>(moved - base);
        }
        segment.base = base;
    }
    // From now on slot memory comes in the largest slabs: for a long list,
    // whose small slabs would only cost more to touch.
    void UseLargeSlabs();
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
            for (std::size_t slot = index - firsts_[s]; slot < segment.count; ++slot, ++index)
                if (!visit(segment.base + segment.offsets[slot]))
                    return index;
        }
        return count_;
    }

private:
    // Counts are not 4-byte values, so that the compiler knows a slot being
    // written cannot change them and keeps them in registers while loading.
    struct Segment {
        const char *base;
        std::uint32_t *offsets;
        std::size_t count;
    };

    std::size_t SegmentOf(std::size_t index) const;
    bool AppendInNewSegment(const char *entry);
    std::uint32_t *NewSlots();

    std::size_t segmentSlots_; // slots a segment holds
    std::size_t count_ = 0;
    std::vector<Segment> segments_;
    std::vector<std::size_t> firsts_; // the index of each segment's first entry
    // Slot memory comes in slabs that grow from one segment's worth to a
    // huge page's, so a short list stays small and a long one is cheap to
    // touch; slots of emptied segments are used again.
    std::vector<LargeBytes> slabs_;
    std::size_t slabRoom_ = 0; // segments left in the last slab
    std::size_t nextSlab_ = 1; // segments the next slab holds
    std::vector<std::uint32_t *> spare_;
};
