// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/EntryIndex.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace marvolin {

namespace {
// The largest slab: a huge page's worth of slots.
constexpr std::size_t kLargestSlab = std::size_t{2} << 20;

// Room for `wanted` elements, growing by doubling rather than one by one.
template <class Vector> void Reserve(Vector &vector, std::size_t wanted)
{
    if (wanted > vector.capacity())
        vector.reserve(std::max(wanted, vector.capacity() * 2));
}
} // namespace

std::size_t EntryIndex::UnitBytes() const
{
    // A narrow segment's slots, rounded so that two units hold a wide
    // segment's slots aligned.
    const std::size_t bytes = segmentSlots_ * sizeof(std::uint16_t);
    return (bytes + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t) * sizeof(std::uint32_t);
}

std::size_t EntryIndex::SegmentOf(std::size_t index) const
{
    // Most lookups are near the end (appends, the last rows); the rest search.
    if (index >= firsts_.back())
        return firsts_.size() - 1;
    return static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), index) - firsts_.begin()) - 1;
}

void *EntryIndex::NewSlots(bool narrow)
{
    std::vector<void *> &spare = narrow ? spareNarrow_ : spareWide_;
    if (!spare.empty()) {
        void *offsets = spare.back();
        spare.pop_back();
        return offsets;
    }
    const std::size_t unitBytes = UnitBytes();
    const std::size_t units = narrow ? 1 : 2;
    if (slabRoom_ < units) {
        Reserve(slabs_, slabs_.size() + 1);
        LargeBytes slab = NewLargeBytes(nextSlab_ * unitBytes);
        // A unit left over serves a narrow segment later.
        if (slabRoom_ == 1)
            spareNarrow_.push_back(slabs_.back().get());
        slabs_.push_back(std::move(slab));
        slabRoom_ = nextSlab_;
        nextSlab_ = std::min(nextSlab_ * 2, std::max<std::size_t>(2, kLargestSlab / unitBytes));
    }
    // Slabs are used from their end down.
    slabRoom_ -= units;
    return slabs_.back().get() + slabRoom_ * unitBytes;
}

bool EntryIndex::NextIsNarrow() const
{
    if (segments_.empty())
        return true;
    // As far apart as the last segment's entries, a narrow segment's would
    // still fill half its slots before one lay too far for 2 bytes.
    const Segment &last = segments_.back();
    if (last.count < 2)
        return false;
    const auto span = static_cast<std::size_t>(last.At(last.count - 1) - last.base);
    return NarrowHolds(span / (last.count - 1));
}

bool EntryIndex::NarrowHolds(std::size_t spacing) const
{
    return spacing * std::max<std::size_t>(1, segmentSlots_ / 2) <= UINT16_MAX;
}

bool EntryIndex::AppendInNewSegment(const char *entry)
{
    try {
        Reserve(segments_, segments_.size() + 1);
        Reserve(firsts_, firsts_.size() + 1);
        // Room for every segment's slots, and a slab's leftover unit, so
        // that emptying a segment cannot fail.
        Reserve(spareNarrow_, spareNarrow_.size() + segments_.size() + 2);
        Reserve(spareWide_, spareWide_.size() + segments_.size() + 1);
        const bool narrow = NextIsNarrow();
        void *offsets = NewSlots(narrow);
        Segment segment{entry, offsets, 1, narrow};
        segment.Set(0, 0);
        segments_.push_back(segment);
        firsts_.push_back(count_);
        ++count_;
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

std::size_t EntryIndex::RemoveAt(std::size_t index)
{
    assert(index < count_);
    const std::size_t s = SegmentOf(index);
    Segment &segment = segments_[s];
    const std::size_t slot = index - firsts_[s];
    const std::size_t width = segment.narrow ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
    char *offsets = static_cast<char *>(segment.offsets);
    std::memmove(offsets + slot * width, offsets + (slot + 1) * width, (segment.count - slot - 1) * width);
    --count_;
    std::size_t after = s + 1;
    std::size_t erased = kNoSegment;
    if (--segment.count == 0) {
        (segment.narrow ? spareNarrow_ : spareWide_).push_back(segment.offsets);
        segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(s));
        firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(s));
        after = erased = s;
    }
    for (std::size_t t = after; t < firsts_.size(); ++t)
        --firsts_[t];
    return erased;
}

void EntryIndex::Expect(std::size_t entries, std::size_t bytes)
{
    // Short titles take narrow slots.
    const bool narrow = entries > 0 && NarrowHolds(bytes / entries);
    const std::size_t slotBytes = entries * (narrow ? sizeof(std::uint16_t) : sizeof(std::uint32_t));
    // Fresh small pages cost many times a huge page's on some machines; from
    // half a slab on, a huge one is worth what it may leave unused.
    if (slotBytes >= kLargestSlab / 2)
        nextSlab_ = std::max(nextSlab_, kLargestSlab / UnitBytes());
}

void EntryIndex::Clear()
{
    *this = Empty();
}

} // namespace marvolin
