// Saving the old program's titles as UTF-8: a table per single-byte code
// page, the system's converter over whole runs for the others.
#include "store/Utf8ListText.h"

#include "base/Utf16.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace marvolin {

namespace {
// A run's bytes at most, or a long entry's piece.
constexpr std::size_t kPiece = 64 * 1024;
} // namespace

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

// Built once per code page, whichever thread asks first.
const LegacyConverter::Table *TableFor(int codePage)
{
    static std::mutex guard;
    static std::map<int, std::unique_ptr<LegacyConverter::Table>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = tables.find(codePage);
    if (found != tables.end())
        return found->second.get();
    return tables.emplace(codePage, BuildTable(codePage)).first->second.get();
}

} // namespace

LegacyConverter::LegacyConverter(int codePage) : codePage_(codePage), table_(TableFor(codePage)) {}

bool LegacyConverter::ToUtf8(std::string_view bytes, std::string &utf8) const
{
    if (!table_)
        return LegacyToUtf8(bytes, codePage_, utf8);
    // Four bytes written for each, the length kept: no branch per character.
    utf8.resize(bytes.size() * 3 + 4);
    char *out = utf8.data();
    bool exact = true;
    for (const char byte : bytes) {
        const auto at = static_cast<unsigned char>(byte);
        std::memcpy(out, table_->utf8[at].data(), 4);
        out += table_->length[at];
        exact = exact && table_->exact[at];
    }
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
    return exact;
}

Utf8ListText::Utf8ListText(const ListStore &entries)
    : entries_(entries), codePage_(entries.LegacyCodePage()), converter_(codePage_)
{
}

std::string_view Utf8ListText::Next(char *scratch, std::size_t room)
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
bool Utf8ListText::NextPiece()
{
    offset_ = 0;
    if (rest_.empty() && lineBreakDue_) {
        lineBreakDue_ = false;
        pending_ = {kLineBreak, kLineBreakSize};
        return true;
    }
    if (rest_.empty()) {
        if (next_ == entries_.Count()) {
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

// Entries that follow each other, each with its line break, all UTF-8 or
// all the old program's (ASCII ones, the same either way, join either):
// those converted together.
void Utf8ListText::TakeRun()
{
    run_.clear();
    std::optional<bool> utf8;
    const std::size_t first = next_;
    for (; next_ < entries_.Count(); ++next_) {
        const std::string_view entry = entries_.At(next_);
        if (entry.size() > kPiece || (run_.size() + entry.size() > kPiece && !run_.empty()))
            break;
        const bool ascii =
            std::ranges::all_of(entry, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
        if (!ascii) {
            const bool entryUtf8 = IsUtf8(entry);
            if (utf8 && *utf8 != entryUtf8)
                break;
            utf8 = entryUtf8;
        }
        run_.append(entry);
        run_.append(kLineBreak, kLineBreakSize);
    }
    if (utf8.value_or(true) || converter_.ToUtf8(run_, converted_) || converter_.ByTable()) {
        pending_ = utf8.value_or(true) ? std::string_view(run_) : std::string_view(converted_);
        return;
    }
    // A character the code page lacks: entry by entry, so that no line break
    // goes into what stands for it.
    converted_.clear();
    std::string one;
    for (std::size_t i = first; i < next_; ++i) {
        converter_.ToUtf8(entries_.At(i), one);
        converted_.append(one);
        converted_.append(kLineBreak, kLineBreakSize);
    }
    pending_ = converted_;
}

} // namespace marvolin
