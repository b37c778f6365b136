// SPDX-License-Identifier: GPL-3.0-or-later
// The old program's titles as UTF-8: a table per single-byte code page, a
// table of each pair's character for the double-byte ones, both built once
// from the system's converter, which reads whatever they lack.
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

} // namespace marvolin
