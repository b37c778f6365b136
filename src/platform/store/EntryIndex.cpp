#include "EntryIndex.h"

#include <algorithm>
#include <cstring>
#include <new>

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

std::size_t EntryIndex::SegmentOf(std::size_t index) const
{
    // Most lookups are near the end (appends, the last rows); the rest search.
    if (index >= firsts_.back())
        return firsts_.size() - 1;
    return static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), index) - firsts_.begin()) - 1;
}

std::uint32_t *EntryIndex::NewSlots()
{
    if (!spare_.empty()) {
        std::uint32_t *slots = spare_.back();
        spare_.pop_back();
        return slots;
    }
    const std::size_t segmentBytes = segmentSlots_ * sizeof(std::uint32_t);
    if (slabRoom_ == 0) {
        Reserve(slabs_, slabs_.size() + 1);
        slabs_.push_back(NewLargeBytes(nextSlab_ * segmentBytes));
        slabRoom_ = nextSlab_;
        nextSlab_ = std::min(nextSlab_ * 2, std::max<std::size_t>(1, kLargestSlab / segmentBytes));
    }
    // Slabs are used from their end down.
    return reinterpret_cast<std::uint32_t *>(slabs_.back().get() + --slabRoom_ * segmentBytes);
}

bool EntryIndex::AppendInNewSegment(const char *entry)
{
    try {
        Reserve(segments_, segments_.size() + 1);
        Reserve(firsts_, firsts_.size() + 1);
        // Room for every segment's slots, so that emptying one cannot fail.
        Reserve(spare_, spare_.size() + segments_.size() + 1);
        std::uint32_t *offsets = NewSlots();
        offsets[0] = 0;
        segments_.push_back(Segment{entry, offsets, 1});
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
    std::memmove(segment.offsets + slot, segment.offsets + slot + 1,
                 (segment.count - slot - 1) * sizeof(std::uint32_t));
    --count_;
    std::size_t after = s + 1;
    std::size_t erased = kNoSegment;
    if (--segment.count == 0) {
        spare_.push_back(segment.offsets);
        segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(s));
        firsts_.erase(firsts_.begin() + static_cast<std::ptrdiff_t>(s));
        after = erased = s;
    }
    for (std::size_t t = after; t < firsts_.size(); ++t)
        --firsts_[t];
    return erased;
}

void EntryIndex::UseLargeSlabs()
{
    nextSlab_ = std::max<std::size_t>(nextSlab_, kLargestSlab / (segmentSlots_ * sizeof(std::uint32_t)));
}

void EntryIndex::Clear()
{
    *this = Empty();
}
