#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MARVOLIN_SSE2 1
#endif

#if defined(MARVOLIN_SSE2) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MARVOLIN_AVX2 1
#endif

namespace marvolin {

// Bytes after a list's text that may be read (never written) by the searches here.
constexpr std::size_t kTextPadding = 64;

// What the split learnt of a whole text's bytes: ASCII throughout, UTF-8 of
// one- and two-byte characters throughout (Latin, Cyrillic, Greek...), or
// neither told (other characters, or bytes that are not UTF-8).
enum class TextBytes { Ascii, TwoByteUtf8, Untold };

// The list file format: each entry's bytes then CR LF when written; when read,
// CR LF, a lone LF and a lone CR each end an entry, and the text ends at its
// first NUL byte.

#ifdef MARVOLIN_SSE2
// The 16 bytes at p.
inline __m128i Load16(const char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// Where CR or LF stand among 16 bytes: bit i set for byte i; 0 for none.
inline unsigned LineBreakMask(__m128i bytes)
{
    const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
    const __m128i lf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(cr, lf)));
}
#endif

// The first CR or LF at or after p, where one is known to follow within
// readable memory (16 bytes at a time may be read past it).
inline const char *FindFollowingLineBreak(const char *p)
{
#ifdef MARVOLIN_SSE2
    for (;; p += 16)
        if (const unsigned mask = LineBreakMask(Load16(p)); mask != 0)
            return p + std::countr_zero(mask);
#else
    while (*p != '\r' && *p != '\n')
        ++p;
    return p;
#endif
}

#ifdef MARVOLIN_SSE2
// Where CR, LF and NUL stand among 64 bytes: bit i set for byte i.
struct BlockBytes {
    std::uint64_t cr, lf, nul;
    std::uint64_t high; // bytes above 0x7F
    // Only where `high` has any: UTF-8's continuation bytes (80-BF) and the
    // lead bytes of its two-byte characters (C2-DF).
    std::uint64_t continuation = 0, lead = 0;
};

// As signed bytes, continuations are -128..-65, two-byte leads -62..-33.
inline std::uint16_t ContinuationMask(__m128i bytes)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(-64))));
}

inline std::uint16_t LeadMask(__m128i bytes)
{
    return static_cast<std::uint16_t>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-63)), _mm_cmplt_epi8(bytes, _mm_set1_epi8(-32)))));
}

// Among 64 bytes, whether every byte above 0x7F is a continuation or a
// two-byte lead; and whether each continuation follows a lead and each lead
// is followed by one (`leadBefore`: the block before ended with a lead).
inline bool OnlyTwoByteCharacters(std::uint64_t high, std::uint64_t continuation, std::uint64_t lead)
{
    return (high & ~continuation & ~lead) == 0;
}

inline bool LeadsMatch(std::uint64_t continuation, std::uint64_t lead, std::uint64_t leadBefore)
{
    return continuation == ((lead << 1) | leadBefore);
}

inline BlockBytes FindBlockBytes(const char *block)
{
    const __m128i parts[4] = {Load16(block), Load16(block + 16), Load16(block + 32), Load16(block + 48)};
    const auto where = [&parts](char c) {
        const __m128i wanted = _mm_set1_epi8(c);
        std::uint64_t mask = 0;
        for (int part = 3; part >= 0; --part)
            mask = mask << 16 | static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(parts[part], wanted)));
        return mask;
    };
    std::uint64_t high = 0;
    for (int part = 3; part >= 0; --part)
        high = high << 16 | static_cast<std::uint16_t>(_mm_movemask_epi8(parts[part]));
    BlockBytes bytes{where('\r'), where('\n'), where('\0'), high};
    if (high != 0)
        for (int part = 3; part >= 0; --part) {
            bytes.continuation = bytes.continuation << 16 | ContinuationMask(parts[part]);
            bytes.lead = bytes.lead << 16 | LeadMask(parts[part]);
        }
    return bytes;
}

#ifdef MARVOLIN_AVX2
// The same, 32 bytes at a time, where the processor can (most made since
// 2013): a third of the split's time.
[[gnu::target("avx2")]] inline std::uint64_t Mask32x2(__m256i low, __m256i high)
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

[[gnu::target("avx2")]] inline std::uint64_t Where32x2(const char *block, char c)
{
    const __m256i wanted = _mm256_set1_epi8(c);
    return Mask32x2(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block)), wanted),
                    _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + 32)), wanted));
}

[[gnu::target("avx2")]] inline BlockBytes FindBlockBytesAvx2(const char *block)
{
    const __m256i halves[2] = {_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block)),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + 32))};
    BlockBytes bytes{Where32x2(block, '\r'), Where32x2(block, '\n'), Where32x2(block, '\0'),
                     Mask32x2(halves[0], halves[1])};
    if (bytes.high != 0) {
        __m256i continuation[2], lead[2];
        for (int half = 0; half < 2; ++half) {
            continuation[half] = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), halves[half]);
            lead[half] = _mm256_and_si256(_mm256_cmpgt_epi8(halves[half], _mm256_set1_epi8(-63)),
                                          _mm256_cmpgt_epi8(_mm256_set1_epi8(-32), halves[half]));
        }
        bytes.continuation = Mask32x2(continuation[0], continuation[1]);
        bytes.lead = Mask32x2(lead[0], lead[1]);
    }
    return bytes;
}

inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The split's state between blocks of 64 bytes.
struct SplitState {
    char *start;                // where the next entry starts
    std::uint64_t crBefore = 0; // whether the byte before the block was CR
    char *end = nullptr;        // the NUL that ends the text, once found
    std::uint64_t high = 0;     // bytes above 0x7F seen, as a mask
    // Whether every byte above 0x7F so far stands in a two-byte UTF-8
    // character, and whether the block before ended with such a lead byte.
    bool twoByteUtf8 = true;
    std::uint64_t leadBefore = 0;
};

// Takes the entries that end in one block of 64 bytes. Returns false once
// onEntry refused one; state.end is set once the text's NUL is found.
template <class OnEntry>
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
    if ((high | state.leadBefore) != 0 && state.twoByteUtf8) {
        // Each lead followed by one continuation, each continuation led.
        const std::uint64_t continuation = bytes.continuation & text, lead = bytes.lead & text;
        state.twoByteUtf8 =
            OnlyTwoByteCharacters(high, continuation, lead) && LeadsMatch(continuation, lead, state.leadBefore);
        state.leadBefore = lead >> 63;
    }
    for (; ends != 0; ends &= ends - 1) {
        const int at = std::countr_zero(ends);
        char *end = block + at;
        const bool crlf = (crlfs >> at & 1) != 0;
        if (!onEntry(state.start, static_cast<std::size_t>(end - state.start), crlf))
            return false;
        state.start = end + 1 + crlf;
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
    return onEntry(state.start, static_cast<std::size_t>(state.end - state.start), false);
}

// The split, 64 bytes at a time, with 16-byte vectors (any x86-64 processor).
inline TextBytes Told(const SplitState &state)
{
    return state.high == 0 ? TextBytes::Ascii : state.twoByteUtf8 ? TextBytes::TwoByteUtf8 : TextBytes::Untold;
}

template <class OnEntry> bool SplitListTextSse2(char *p, OnEntry &&onEntry, TextBytes *bytes = nullptr)
{
    SplitState state{p};
    for (char *block = p; !state.end; block += 64)
        if (!TakeBlock(state, block, FindBlockBytes(block), onEntry))
            return false;
    if (bytes)
        *bytes = Told(state);
    return TakeLastEntry(state, onEntry);
}

#ifdef MARVOLIN_AVX2
// The same with 32-byte vectors; only where HasAvx2().
template <class OnEntry>
[[gnu::target("avx2")]] bool SplitListTextAvx2(char *p, OnEntry &&onEntry, TextBytes *bytes = nullptr)
{
    SplitState state{p};
    for (char *block = p; !state.end; block += 64)
        if (!TakeBlock(state, block, FindBlockBytesAvx2(block), onEntry))
            return false;
    if (bytes)
        *bytes = Told(state);
    return TakeLastEntry(state, onEntry);
}
#endif
#endif

// Calls onEntry(begin, length, crlf) for each entry of a list file's text at
// p, which a NUL byte ends (the file's first NUL, or one put after its end)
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
    if (HasAvx2())
        return SplitListTextAvx2(p, onEntry, bytes);
#endif
#ifdef MARVOLIN_SSE2
    return SplitListTextSse2(p, onEntry, bytes);
#else
    if (bytes)
        *bytes = TextBytes::Untold; // not looked for: the text is checked when asked
    char *start = p;
    for (;;) {
        while (*p != '\r' && *p != '\n' && *p != '\0')
            ++p;
        if (*p == '\0')
            break;
        const bool crlf = p[0] == '\r' && p[1] == '\n';
        if (!onEntry(start, static_cast<std::size_t>(p - start), crlf))
            return false;
        p += 1 + crlf;
        start = p;
    }
    // p is the NUL that ends the text: a last entry without a line break
    // ends there; after a line break the text adds no empty entry.
    if (p <= start)
        return true;
    *p = '\n';
    return onEntry(start, static_cast<std::size_t>(p - start), false);
#endif
}

} // namespace marvolin
