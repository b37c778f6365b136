// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/SplitBlocks.h"

#include "base/Utf16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace marvolin {

// Bytes after a list's text that may be read (never written) by the searches here.
constexpr std::size_t kTextPadding = 64;

// What the split learnt of a whole text's bytes: ASCII throughout, UTF-8
// throughout, or neither told (bytes that are not UTF-8, or not looked at).
enum class TextBytes { Ascii, Utf8, Untold };

// What the split tells of an entry's bytes as it takes it: the text up to
// and with it is UTF-8 throughout; or, the text being not, the entry has
// bytes beyond ASCII and they may be valid UTF-8 (every entry whose are is
// told so); or neither.
enum class EntryBytes { InUtf8Text, Utf8Looking, Other };

// The list file format: each entry's bytes then CR LF when written; when read,
// CR LF, a lone LF and a lone CR each end an entry, and the text ends at its
// first NUL byte.

#ifdef MARVOLIN_SPLIT_SSE2
// The split's state between blocks of 64 bytes.
struct SplitState {
    char *start;                // where the next entry starts
    std::uint64_t crBefore = 0; // whether the byte before the block was CR
    char *end = nullptr;        // the NUL that ends the text, once found
    std::uint64_t high = 0;     // bytes above 0x7F seen, as a mask
    // Whether the text so far is UTF-8, and what the block before left due.
    bool utf8 = true;
    Utf8Carry carry{};
    // Whether the entry being taken has, in blocks before, bytes above
    // 0x7F and bytes that break UTF-8.
    bool entryHigh = false, entryErrors = false;
    std::uint64_t highBefore = 0; // whether the byte before the block was above 0x7F
};

// Once a text is not UTF-8, what tells its entries that may be from those
// that are not, from the masks the split has anyway: a byte above 0x7F
// that no continuation follows, and a continuation after an ASCII byte.
// Some errors are missed (a continuation too many, an overlong form...):
// an entry told to look like UTF-8 is checked whole by whoever asks.
[[gnu::always_inline]] inline std::uint64_t SomeUtf8Errors(const BlockBytes &bytes, std::uint64_t high,
                                                           std::uint64_t text, char next, std::uint64_t highBefore)
{
    const std::uint64_t continuation = bytes.continuation & text;
    const std::uint64_t nextIsContinuation = static_cast<unsigned char>(next) >> 6 == 2;
    return (high & ~continuation & ~(continuation >> 1 | nextIsContinuation << 63)) |
           (continuation & ~(high << 1 | highBefore));
}

// Calls onEntry with what the split tells of the entry, where it asks.
template <class OnEntry> [[gnu::always_inline]] inline bool GiveEntry(OnEntry &onEntry, char *start, std::size_t length,
                                                                      bool crlf, EntryBytes told)
{
    if constexpr (std::is_invocable_v<OnEntry &, char *, std::size_t, bool, EntryBytes>)
        return onEntry(start, length, crlf, told);
    else
        return onEntry(start, length, crlf);
}

inline EntryBytes ToldOfEntry(bool textUtf8, bool high, bool errors)
{
    return textUtf8 ? EntryBytes::InUtf8Text : high && !errors ? EntryBytes::Utf8Looking : EntryBytes::Other;
}

// Takes the entries that end in a block of a text that is not UTF-8 (from
// this block on, where `wasUtf8`), each told whether it may be; `ends` and
// `crlfs` are where they end, and which CR LF ends.
template <class OnEntry> [[gnu::always_inline]] inline bool TakeToldEntries(SplitState &state, char *block,
                                                                            std::uint64_t ends, std::uint64_t crlfs,
                                                                            std::uint64_t high, std::uint64_t errors,
                                                                            bool wasUtf8, OnEntry &onEntry)
{
    // An entry begun in blocks of UTF-8 broke nothing there, and may have
    // bytes beyond ASCII there: it may look like UTF-8.
    if (wasUtf8) {
        state.entryHigh = true;
        state.entryErrors = false;
    }
    // The bits of the entry being taken, from its start to its line break.
    std::uint64_t open = ~std::uint64_t{0};
    for (; ends != 0; ends &= ends - 1) {
        const int at = std::countr_zero(ends);
        char *end = block + at;
        const bool crlf = (crlfs >> at & 1) != 0;
        const std::uint64_t own = open & (~std::uint64_t{0} >> (63 - at));
        const EntryBytes told =
            ToldOfEntry(false, state.entryHigh || (high & own) != 0, state.entryErrors || (errors & own) != 0);
        if (!GiveEntry(onEntry, state.start, static_cast<std::size_t>(end - state.start), crlf, told))
            return false;
        state.start = end + 1 + crlf;
        state.entryHigh = state.entryErrors = false;
        open = at == 63 ? 0 : ~std::uint64_t{0} << (at + 1);
    }
    state.entryHigh = state.entryHigh || (high & open) != 0;
    state.entryErrors = state.entryErrors || (errors & open) != 0;
    return true;
}

// Takes the entries that end in one block of 64 bytes. Returns false once
// onEntry refused one; state.end is set once the text's NUL is found.
template <Utf8Check Check, class OnEntry>
[[gnu::always_inline]] inline bool TakeBlock(SplitState &state, char *block, const BlockBytes &bytes, OnEntry &onEntry)
{
    // Every CR ends an entry, and every LF but one that completes a CR LF.
    std::uint64_t ends = bytes.cr | (bytes.lf & ~((bytes.cr << 1) | state.crBefore));
    const std::uint64_t crlfs = bytes.cr & ((bytes.lf >> 1) | std::uint64_t{block[64] == '\n'} << 63);
    state.crBefore = bytes.cr >> 63;
    // Nothing past the NUL counts.
    const std::uint64_t text =
        bytes.nul != 0 ? (std::uint64_t{1} << std::countr_zero(bytes.nul)) - 1 : ~std::uint64_t{0};
    ends &= text;
    const std::uint64_t high = bytes.high & text;
    state.high |= high;
    const bool wasUtf8 = state.utf8;
    std::uint64_t errors = 0;
    if (!wasUtf8)
        errors = high != 0 ? SomeUtf8Errors(bytes, high, text, block[64], state.highBefore) : 0;
    else if ((high | state.carry.continuations) != 0)
        state.utf8 = (errors = Utf8Step<Check>(block, bytes, high, text, state.carry)) == 0;
    state.highBefore = high >> 63;
    if (state.utf8) [[likely]] {
        // A text UTF-8 so far: so is each of its entries, told at no cost.
        for (; ends != 0; ends &= ends - 1) {
            const int at = std::countr_zero(ends);
            char *end = block + at;
            const bool crlf = (crlfs >> at & 1) != 0;
            if (!GiveEntry(onEntry, state.start, static_cast<std::size_t>(end - state.start), crlf,
                           EntryBytes::InUtf8Text))
                return false;
            state.start = end + 1 + crlf;
        }
    } else if (!TakeToldEntries(state, block, ends, crlfs, high, errors, wasUtf8, onEntry)) {
        return false;
    }
    if (bytes.nul != 0)
        state.end = block + std::countr_zero(bytes.nul);
    return true;
}

// The text's last entry, if no line break ends it: it ends at the NUL,
// which becomes LF, so that every entry taken is followed by CR or LF.
template <class OnEntry> bool TakeLastEntry(const SplitState &state, OnEntry &onEntry)
{
    if (state.end <= state.start)
        return true;
    *state.end = '\n';
    return GiveEntry(onEntry, state.start, static_cast<std::size_t>(state.end - state.start), false,
                     ToldOfEntry(state.utf8, state.entryHigh, state.entryErrors));
}

inline TextBytes Told(const SplitState &state)
{
    return state.high == 0 ? TextBytes::Ascii : state.utf8 ? TextBytes::Utf8 : TextBytes::Untold;
}

// The split, 64 bytes at a time, as `Name`, compiled for `Target`: each
// block's bytes found by `Find`, its UTF-8 masks where a block needs them
// all by `Check`. Each vector width's loop is a function of its own
// target, so that the block's code is inline in it (a loop shared by all
// is compiled for none, and cannot take a wider target's code inline).
#define MARVOLIN_SPLIT_BLOCKS(Name, Target, Find, Check)                                                               \
    template <class OnEntry> Target bool Name(char *p, OnEntry &&onEntry, TextBytes *bytes = nullptr)                  \
    {                                                                                                                  \
        SplitState state{p};                                                                                           \
        for (char *block = p; !state.end; block += 64)                                                                 \
            if (!TakeBlock<Check>(state, block, Find(block), onEntry))                                                 \
                return false;                                                                                          \
        if (bytes)                                                                                                     \
            *bytes = Told(state);                                                                                      \
        return TakeLastEntry(state, onEntry);                                                                          \
    }

// With 16-byte vectors; only where HasSse2().
MARVOLIN_SPLIT_BLOCKS(SplitListTextSse2, MARVOLIN_SSE2_TARGET, FindBlockBytes, CheckUtf8)

#ifdef MARVOLIN_AVX2
// With 32-byte vectors; only where HasAvx2().
MARVOLIN_SPLIT_BLOCKS(SplitListTextAvx2, [[gnu::target("avx2")]], FindBlockBytesAvx2, CheckUtf8Avx2)

// With 64-byte vectors; only where HasAvx512().
MARVOLIN_SPLIT_BLOCKS(SplitListTextAvx512, [[gnu::target("avx512f,avx512bw")]], FindBlockBytesAvx512, CheckUtf8Avx512)
#endif
#undef MARVOLIN_SPLIT_BLOCKS
#endif

// A byte at a time, on processors without vectors.
template <class OnEntry> bool SplitListTextPlain(char *p, OnEntry &&onEntry, TextBytes *bytes = nullptr)
{
    if (bytes)
        *bytes = TextBytes::Untold; // not looked for: the text is checked when asked
    // What is told of each entry, only where onEntry asks.
    bool textUtf8 = true;
    const auto give = [&onEntry, &textUtf8](char *start, std::size_t length, bool crlf) {
        if constexpr (std::is_invocable_v<OnEntry &, char *, std::size_t, bool, EntryBytes>) {
            const std::string_view entry(start, length);
            const bool high = std::ranges::any_of(entry, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
            const bool errors = high && !IsUtf8(entry);
            textUtf8 = textUtf8 && !errors;
            return onEntry(start, length, crlf, ToldOfEntry(textUtf8, high, errors));
        } else {
            return onEntry(start, length, crlf);
        }
    };
    char *start = p;
    for (;;) {
        while (*p != '\r' && *p != '\n' && *p != '\0')
            ++p;
        if (*p == '\0')
            break;
        const bool crlf = p[0] == '\r' && p[1] == '\n';
        if (!give(start, static_cast<std::size_t>(p - start), crlf))
            return false;
        p += 1 + crlf;
        start = p;
    }
    // p is the NUL that ends the text: a last entry without a line break
    // ends there; after a line break the text adds no empty entry.
    if (p <= start)
        return true;
    *p = '\n';
    return give(start, static_cast<std::size_t>(p - start), false);
}

// Calls onEntry(begin, length, crlf) for each entry of a list file's text at
// p (or onEntry(begin, length, crlf, told), told what the split saw of the
// entry's bytes, where onEntry takes that), which a NUL byte ends (the file's first NUL, or one put after its end)
// and which may be read kTextPadding bytes past it (the byte after the NUL
// too); `crlf` tells whether CR LF ended
// the entry, as written files end every entry. Stops early when onEntry
// returns false. The NUL that ends the text becomes LF if it ends an entry,
// so that every entry taken is followed by CR or LF. One pass over the text.
// Returns whether every entry was taken. Where the whole text was taken and
// `bytes` is given, it tells what the text's bytes are, where that is told
// at no cost (a text of UTF-8 throughout holds nothing but UTF-8 entries).
template <class OnEntry> bool SplitListText(char *p, OnEntry &&onEntry, TextBytes *bytes = nullptr)
{
#ifdef MARVOLIN_AVX2
    if (HasAvx512())
        return SplitListTextAvx512(p, onEntry, bytes);
    if (HasAvx2())
        return SplitListTextAvx2(p, onEntry, bytes);
#endif
#ifdef MARVOLIN_SPLIT_SSE2
    if (HasSse2())
        return SplitListTextSse2(p, onEntry, bytes);
#endif
    return SplitListTextPlain(p, onEntry, bytes);
}

} // namespace marvolin
