// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the old program's titles as UTF-8: a table per single-byte code
// page, the system's converter over whole runs for the others.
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

// Each byte's UTF-8, at most three bytes (a single-byte code page's
// characters are all in the first plane), and whether it had a character.
struct LegacyConverter::Table {
    std::array<std::array<char, 4>, 256> utf8{};
    std::array<unsigned char, 256> length{};
    std::array<bool, 256> exact{};
};

namespace {

// The table of a code page whose every byte is a character of its own, as
// the system's converter has it; null for any other. A byte that reads
// otherwise beside another (a lead byte, an accent composed with the letter
// before it) tells the code page is not such a one.
std::unique_ptr<LegacyConverter::Table> BuildTable(int codePage)
{
    auto table = std::make_unique<LegacyConverter::Table>();
    std::string utf8, pair;
    for (int byte = 0; byte < 256; ++byte) {
        const char alone[1] = {static_cast<char>(byte)};
        const auto at = static_cast<std::size_t>(byte);
        table->exact[at] = LegacyToUtf8({alone, 1}, codePage, utf8);
        if (utf8.empty() || utf8.size() > 3)
            return nullptr;
        std::memcpy(table->utf8[at].data(), utf8.data(), utf8.size());
        table->length[at] = static_cast<unsigned char>(utf8.size());
        if (byte >= 0x80) {
            const char beside[3] = {'A', alone[0], alone[0]};
            LegacyToUtf8({beside, 3}, codePage, pair);
            if (pair != "A" + utf8 + utf8)
                return nullptr;
        }
    }
    return table;
}

// The UTF-8 of one character other than ASCII, U+FFFD and `not`; its
// length, else 0.
std::size_t OneCharacter(std::string_view utf8, std::string_view other)
{
    const auto lead = utf8.empty() ? 0 : static_cast<unsigned char>(utf8[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length == utf8.size() && utf8 != "\xEF\xBF\xBD" && utf8 != other && IsUtf8(utf8) ? length : 0;
}

// Built once per code page, whichever thread asks first.
template <class Made> const Made *BuiltFor(int codePage, std::unique_ptr<Made> (*build)(int))
{
    static std::mutex guard;
    static std::map<int, std::unique_ptr<Made>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = tables.find(codePage);
    if (found != tables.end())
        return found->second.get();
    return tables.emplace(codePage, build(codePage)).first->second.get();
}

} // namespace

// Each byte's UTF-8 where it is a character alone (length 0 where not), and
// each pair's from a byte that is not (by lead byte - 0x80 and second byte,
// length 0 where the system reads no one character).
struct LegacyConverter::Pairs {
    std::array<std::array<char, 4>, 256> single{};
    std::array<unsigned char, 256> singleLength{};
    std::vector<std::array<char, 4>> pair = std::vector<std::array<char, 4>>(128 * 256);
    std::vector<unsigned char> pairLength = std::vector<unsigned char>(128 * 256);
};

namespace {

// A lead byte's pairs at once, each followed by LF (no second byte is one):
// the system's converter reads each of them alone. Kept where it reads one
// character, other than the second byte's own; then all kept are read again
// together, and must read exactly, or none of this lead's is kept.
void AddPairsOf(int codePage, unsigned char lead, LegacyConverter::Pairs &table)
{
    std::string bytes, utf8, kept, again;
    for (int second = 0x40; second < 0x100; ++second)
        bytes += {static_cast<char>(lead), static_cast<char>(second), '\n'};
    LegacyToUtf8(bytes, codePage, utf8);
    std::vector<std::string_view> read;
    for (std::size_t from = 0, end; (end = utf8.find('\n', from)) != std::string::npos; from = end + 1)
        read.push_back(std::string_view(utf8).substr(from, end - from));
    if (read.size() != 0xC0)
        return;
    std::string expected;
    for (int second = 0x40; second < 0x100; ++second) {
        const auto at = static_cast<std::size_t>(second);
        const std::string_view alone(table.single[at].data(), table.singleLength[at]);
        const std::size_t length = OneCharacter(read[at - 0x40], alone);
        if (length == 0)
            continue;
        const std::size_t slot = (lead - 0x80u) * 256 + at;
        std::memcpy(table.pair[slot].data(), read[at - 0x40].data(), length);
        table.pairLength[slot] = static_cast<unsigned char>(length);
        kept += {static_cast<char>(lead), static_cast<char>(second), '\n'};
        expected.append(read[at - 0x40]).push_back('\n');
    }
    if (!LegacyToUtf8(kept, codePage, again) || again != expected)
        for (int second = 0x40; second < 0x100; ++second)
            table.pairLength[(lead - 0x80u) * 256 + static_cast<std::size_t>(second)] = 0;
}

std::unique_ptr<LegacyConverter::Pairs> BuildPairs(int codePage)
{
    if (!IsDoubleByteCodePage(codePage))
        return nullptr;
    auto table = std::make_unique<LegacyConverter::Pairs>();
    std::string utf8;
    for (int byte = 0; byte < 256; ++byte) {
        const char alone[1] = {static_cast<char>(byte)};
        const auto at = static_cast<std::size_t>(byte);
        if (LegacyToUtf8({alone, 1}, codePage, utf8) && utf8.size() <= 3 && (byte < 0x80) == (utf8.size() == 1)) {
            std::memcpy(table->single[at].data(), utf8.data(), utf8.size());
            table->singleLength[at] = static_cast<unsigned char>(utf8.size());
        }
    }
    for (int lead = 0x80; lead < 0x100; ++lead)
        if (table->singleLength[static_cast<std::size_t>(lead)] == 0)
            AddPairsOf(codePage, static_cast<unsigned char>(lead), *table);
    return table;
}

} // namespace

LegacyConverter::LegacyConverter(int codePage)
    : codePage_(codePage), table_(BuiltFor(codePage, BuildTable)), pairs_(BuiltFor(codePage, BuildPairs))
{
}

// By the pairs' table while every character is in it; else the whole by
// the system's converter, as it would read it.
char *LegacyConverter::ByPairs(std::string_view bytes, char *out, bool *exact) const
{
    char *const start = out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()), *end = p + bytes.size();
    while (p < end) {
        if (const std::size_t length = pairs_->singleLength[*p]) {
            std::memcpy(out, pairs_->single[*p].data(), 4);
            out += length;
            ++p;
            continue;
        }
        const std::size_t slot = (*p - 0x80u) * 256 + (p + 1 < end ? p[1] : 0);
        const std::size_t length = *p >= 0x80 && p + 1 < end ? pairs_->pairLength[slot] : 0;
        if (length == 0) {
            std::string utf8;
            const bool none = LegacyToUtf8(bytes, codePage_, utf8);
            if (exact)
                *exact = none;
            std::memcpy(start, utf8.data(), utf8.size());
            return start + utf8.size();
        }
        std::memcpy(out, pairs_->pair[slot].data(), 4);
        out += length;
        p += 2;
    }
    if (exact)
        *exact = true;
    return out;
}

char *LegacyConverter::ByTable(std::string_view bytes, char *out, bool *exact) const
{
    if (pairs_)
        return ByPairs(bytes, out, exact);
    // Four bytes written for each, the length kept: no branch per byte,
    // which a title's mix of ASCII and letters would mispredict.
    bool all = true;
    for (const char byte : bytes) {
        const auto at = static_cast<unsigned char>(byte);
        std::memcpy(out, table_->utf8[at].data(), 4);
        out += table_->length[at];
        all &= table_->exact[at];
    }
    if (exact)
        *exact = all;
    return out;
}

bool LegacyConverter::ToUtf8(std::string_view bytes, std::string &utf8) const
{
    if (!ByTable())
        return LegacyToUtf8(bytes, codePage_, utf8);
    utf8.resize(bytes.size() * 3 + 8);
    bool exact = true;
    utf8.resize(static_cast<std::size_t>(ByTable(bytes, utf8.data(), &exact) - utf8.data()));
    return exact;
}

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
