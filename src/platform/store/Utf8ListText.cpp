// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a list as UTF-8, a run of entries at a time: the old program's
// titles converted (LegacyConverter.cpp) straight into the run.
#include "store/Utf8ListText.h"

#include "base/Utf16.h"
#include "store/ListText.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <string>
#include <utility>
#include <vector>

namespace marvolin {

namespace {
// A run's bytes at most, or a long entry's piece.
constexpr std::size_t kPiece = 64 * 1024;
} // namespace

// Room for a run converted: a piece's bytes three times over, and the
// eight bytes a table writes at once.
constexpr std::size_t Utf8ListPart::kOutRoom = 3 * kPiece + 16;

Utf8ListPart::Utf8ListPart(const ListStore &entries, std::size_t first, std::size_t last)
    : entries_(entries), codePage_(entries.LegacyCodePage()), converter_(codePage_), next_(first), last_(last)
{
}

void Utf8ListPart::Reset(std::size_t first, std::size_t last)
{
    next_ = first;
    last_ = last;
    rest_ = {};
    lineBreakDue_ = false;
    pending_ = {};
    offset_ = 0;
}

std::string_view Utf8ListPart::Next(char *scratch, std::size_t room)
{
    std::size_t used = 0;
    while (used < room && (offset_ < pending_.size() || NextPiece())) {
        const std::size_t part = std::min(room - used, pending_.size() - offset_);
        std::memcpy(scratch + used, pending_.data() + offset_, part);
        used += part;
        offset_ += part;
    }
    return {scratch, used};
}

// The next part of the text: a run of entries with their line breaks, a
// piece of a long entry, or its line break; false at the end.
bool Utf8ListPart::NextPiece()
{
    offset_ = 0;
    if (rest_.empty() && lineBreakDue_) {
        lineBreakDue_ = false;
        pending_ = {kLineBreak, kLineBreakSize};
        return true;
    }
    if (rest_.empty()) {
        if (next_ == last_) {
            pending_ = {};
            return false;
        }
        if (entries_.At(next_).size() <= kPiece) {
            TakeRun();
            return true;
        }
        rest_ = entries_.At(next_++);
        restUtf8_ = IsUtf8(rest_);
        lineBreakDue_ = true;
    }
    const std::size_t length = restUtf8_ ? std::min(rest_.size(), kPiece) : LegacyPieceLength(rest_, kPiece, codePage_);
    if (restUtf8_) {
        pending_ = rest_.substr(0, length);
    } else {
        converter_.ToUtf8(rest_.substr(0, length), converted_); // as shown, U+FFFD where it has no letter
        pending_ = converted_;
    }
    rest_.remove_prefix(length);
    return true;
}

namespace {
// An entry's end, and whether any byte of it is above 0x7F: in one pass,
// 16 bytes at a time where the processor can.
const char *EntryEnd(const char *start, bool &high)
{
#ifdef MARVOLIN_SSE2
    unsigned seen = 0;
    for (const char *p = start;; p += 16) {
        const __m128i bytes = Load16(p);
        const unsigned breaks = LineBreakMask(bytes), above = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (breaks != 0) {
            high = (seen | (above & ((breaks & (0u - breaks)) - 1))) != 0;
            return p + std::countr_zero(breaks);
        }
        seen |= above;
    }
#else
    const char *end = FindFollowingLineBreak(start);
    high = std::any_of(start, end, [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
    return end;
#endif
}
} // namespace

// Entries that follow each other, each with its line break, all UTF-8 or
// all the old program's (ASCII ones, the same either way, join either):
// those given together. A table converts each entry as it comes, straight
// into the run; the system's converter takes the run at once.
void Utf8ListPart::TakeRun()
{
    if (!out_)
        out_ = std::make_unique_for_overwrite<char[]>(kOutRoom);
    std::size_t used = 0;
    run_.clear();
    std::optional<bool> utf8;
    const std::size_t first = next_;
    std::size_t at = next_;
    next_ = entries_.VisitFrom(next_, [&](const char *start) {
        if (at++ == last_)
            return false;
        bool high = false;
        const std::string_view entry(start, static_cast<std::size_t>(EntryEnd(start, high) - start));
        if (entry.size() > kPiece)
            return false;
        if (high) {
            const bool entryUtf8 = IsUtf8(entry);
            if (utf8 && *utf8 != entryUtf8)
                return false;
            if (!utf8 && !entryUtf8 && !converter_.ByTable()) {
                run_.assign(out_.get(), used); // ASCII so far, for the converter
                used = 0;
            }
            utf8 = entryUtf8;
        }
        const bool convert = utf8 == false;
        if (convert && !converter_.ByTable()) {
            if (!run_.empty() && run_.size() + entry.size() > kPiece)
                return false;
            run_.append(entry);
            run_.append(kLineBreak, kLineBreakSize);
            return true;
        }
        // At most three bytes of UTF-8 a byte, and eight written at once.
        const std::size_t need = (convert ? entry.size() * 3 + 8 : entry.size()) + kLineBreakSize;
        if (used > 0 && used + need > kOutRoom)
            return false;
        char *out = out_.get() + used;
        if (convert) {
            out = converter_.ByTable(entry, out, nullptr);
        } else {
            std::memcpy(out, entry.data(), entry.size());
            out += entry.size();
        }
        std::memcpy(out, kLineBreak, kLineBreakSize);
        used = static_cast<std::size_t>(out + kLineBreakSize - out_.get());
        return true;
    });
    if (utf8 != false || converter_.ByTable()) {
        pending_ = {out_.get(), used};
        return;
    }
    if (converter_.ToUtf8(run_, converted_)) {
        pending_ = converted_;
        return;
    }
    EntryByEntry(first);
}

// A character the code page lacks in the run from `first`: entry by entry,
// so that no line break goes into what stands for it.
void Utf8ListPart::EntryByEntry(std::size_t first)
{
    converted_.clear();
    std::string one;
    for (std::size_t i = first; i < next_; ++i) {
        converter_.ToUtf8(entries_.At(i), one);
        converted_.append(one);
        converted_.append(kLineBreak, kLineBreakSize);
    }
    pending_ = converted_;
}

std::size_t Utf8ListPart::AppendRuns(std::string &out, std::size_t most)
{
    while (next_ < last_ && out.size() < most) {
        const std::size_t from = next_;
        TakeRun();
        if (next_ == from)
            break; // a long entry
        out.append(pending_);
    }
    pending_ = {};
    return next_;
}

struct Utf8ListText::Block {
    std::string text;       // the converted runs
    std::size_t resume = 0; // the entry they stopped at
    std::size_t last = 0;   // the block's end
    bool ready = false;
};

namespace {
// Blocks converted ahead per thread; a block's bytes at most (a few long
// entries' worth), the rest of it left for Next.
constexpr std::size_t kAheadPerWorker = 4;
constexpr std::size_t kBlockMost = std::size_t{4} << 20;

// Threads a list is converted on besides the one writing it: enough to
// keep ahead of the disk with the slower converters.
std::size_t WorkersFor(std::size_t blocks)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({blocks - 1, std::size_t{4}, cores > 2 ? cores / 2 : std::size_t{0}});
}
} // namespace

Utf8ListText::Utf8ListText(const ListStore &entries, std::size_t blockEntries)
    : entries_(entries), blockEntries_(std::max<std::size_t>(blockEntries, 1)),
      blockCount_((entries.Count() + blockEntries_ - 1) / blockEntries_)
{
    const std::size_t workers = blockCount_ > 1 ? WorkersFor(blockCount_) : 0;
    slots_.resize(std::max<std::size_t>(1, workers * kAheadPerWorker));
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error &) {
            break; // no more threads: the blocks left are converted as they are due
        }
    }
}

Utf8ListText::~Utf8ListText()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread &worker : workers_)
        worker.join();
}

// Into its slot, by `part` (made or reused: its buffers stay warm).
void Utf8ListText::Convert(std::size_t block, std::optional<Utf8ListPart> &part)
{
    Block &slot = slots_[block % slots_.size()];
    const std::size_t first = block * blockEntries_;
    slot.last = std::min(first + blockEntries_, entries_.Count());
    slot.text.clear();
    if (part)
        part->Reset(first, slot.last);
    else
        part.emplace(entries_, first, slot.last);
    slot.resume = part->AppendRuns(slot.text, kBlockMost);
}

void Utf8ListText::Work() noexcept
{
    std::optional<Utf8ListPart> part;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] {
            return stopping_ || failure_ || claimed_ == blockCount_ || claimed_ < consumed_ + slots_.size();
        });
        if (stopping_ || failure_ || claimed_ == blockCount_)
            return;
        const std::size_t block = claimed_++;
        lock.unlock();
        try {
            Convert(block, part);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        lock.lock();
        slots_[block % slots_.size()].ready = true;
        changed_.notify_all();
    }
}

// The block due next, converted here if no thread has taken it.
Utf8ListText::Block &Utf8ListText::Take(std::size_t block)
{
    Block &slot = slots_[block % slots_.size()];
    std::unique_lock<std::mutex> lock(mutex_);
    if (claimed_ == block) {
        ++claimed_;
        lock.unlock();
        Convert(block, own_);
        lock.lock();
        slot.ready = true;
    }
    changed_.wait(lock, [&] { return slot.ready || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    return slot;
}

std::string_view Utf8ListText::Next(char *scratch, std::size_t room)
{
    while (true) {
        if (!pending_.empty())
            return std::exchange(pending_, {});
        if (tail_) {
            if (const std::string_view piece = tail_->Next(scratch, room); !piece.empty())
                return piece;
            tail_.reset();
        }
        if (holding_) {
            holding_ = false;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                slots_[consumed_ % slots_.size()].ready = false;
                ++consumed_;
            }
            changed_.notify_all();
        }
        if (consumed_ == blockCount_)
            return {};
        Block &block = Take(consumed_);
        holding_ = true;
        pending_ = block.text;
        if (block.resume < block.last)
            tail_.emplace(entries_, block.resume, block.last);
    }
}

} // namespace marvolin
