// SPDX-License-Identifier: GPL-3.0-or-later
// The list text split's view of 64 bytes at a time: where line breaks, NULs
// and bytes beyond ASCII stand, and where UTF-8 breaks, with the widest
// vectors the processor has.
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

// The split's 16-byte vectors: on every x86-64 processor, and on a 32-bit
// build (made for processors without SSE2) where the processor has them.
#if defined(MARVOLIN_SSE2)
#define MARVOLIN_SPLIT_SSE2 1
#define MARVOLIN_SSE2_TARGET
#elif defined(__GNUC__) && defined(__i386__)
#include <immintrin.h>
#define MARVOLIN_SPLIT_SSE2 1
#define MARVOLIN_SSE2_AT_RUN 1
#define MARVOLIN_SSE2_TARGET [[gnu::target("sse2")]]
#endif

namespace marvolin {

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

#ifdef MARVOLIN_SPLIT_SSE2
// What a UTF-8 check needs of 64 bytes above 0x7F: bit i set for byte i.
// Continuations are 80-BF; leads of two-, three- and four-byte characters
// C2-DF, E0-EF and F0-F4; E0, ED, F0 and F4 bound the byte after them
// (no overlong forms, no surrogates, nothing past U+10FFFF).
struct Utf8Bytes {
    std::uint64_t continuation = 0, lead2 = 0, lead3 = 0, lead4 = 0;
    std::uint64_t e0 = 0, ed = 0, f0 = 0, f4 = 0;
    std::uint64_t fromA0 = 0, from90 = 0; // bytes at least A0, at least 90 (as signed)
};

// Where CR, LF and NUL stand among 64 bytes: bit i set for byte i.
struct BlockBytes {
    std::uint64_t cr, lf, nul;
    std::uint64_t high; // bytes above 0x7F
    // Only where `high` has any: continuations and two-byte leads, all that
    // Latin with accents, Cyrillic, Greek... need; the rest of Utf8Bytes is
    // found apart, only for a block that needs it.
    std::uint64_t continuation = 0, lead2 = 0;
};

// What carries from one block's UTF-8 check to the next.
struct Utf8Carry {
    std::uint64_t continuations = 0; // the next block's first continuations due
    std::uint64_t bounded = 0;       // bits 0-3: E0, ED, F0, F4 ended the block
};

// Where a line break stands one and two bytes after each of 64 bytes
// (`breaks` those of the block, `next` those of the next block's first two).
struct BreaksAfter {
    std::uint64_t one = 0, two = 0;
};

// Where 64 bytes (the text's first `text` bits of them) break UTF-8, given
// what the block before left; `carry` becomes what this one leaves. A lead
// whose character a line break cuts off counts as the byte out of place, so
// that no error falls past the line break that ends its entry: an entry is
// UTF-8 just where no error falls between its start and its line break.
[[gnu::always_inline]] inline std::uint64_t Utf8Errors(const Utf8Bytes &b, std::uint64_t high, std::uint64_t text,
                                                       BreaksAfter breaks, Utf8Carry &carry)
{
    const std::uint64_t lead2 = b.lead2 & text, continuation = b.continuation & text;
    // Two-byte characters alone (Latin with accents, Cyrillic, Greek...),
    // the most common case, in a few steps.
    if ((((b.lead3 | b.lead4) & text) | carry.bounded | (carry.continuations >> 1)) == 0) {
        const std::uint64_t errors =
            (high & ~continuation & ~lead2) | (continuation ^ (lead2 << 1 | carry.continuations));
        carry.continuations = lead2 >> 63;
        return errors;
    }
    const std::uint64_t cut = ((b.lead3 | b.lead4) & breaks.one) | (b.lead4 & breaks.two);
    const std::uint64_t lead3 = b.lead3 & text & ~cut, lead4 = b.lead4 & text & ~cut;
    const std::uint64_t leads = lead2 | lead3 | lead4, longer = lead3 | lead4;
    // Each lead followed by just as many continuations as it needs, and no
    // continuation elsewhere.
    const std::uint64_t due = leads << 1 | longer << 2 | lead4 << 3 | carry.continuations;
    const auto second = [&text, &carry](std::uint64_t lead, int bit) {
        return (lead & text) << 1 | (carry.bounded >> bit & 1);
    };
    const std::uint64_t errors = (high & ~continuation & ~leads) | (continuation ^ due) |
                                 (second(b.e0, 0) & ~b.fromA0) | (second(b.ed, 1) & b.fromA0) |
                                 (second(b.f0, 2) & ~b.from90) | (second(b.f4, 3) & b.from90);
    carry.continuations = leads >> 63 | longer >> 62 | lead4 >> 61;
    carry.bounded =
        ((b.e0 & text) >> 63) | ((b.ed & text) >> 63) << 1 | ((b.f0 & text) >> 63) << 2 | ((b.f4 & text) >> 63) << 3;
    return errors;
}

// The masks of 64 bytes, for any vector width: `v.Equal(c)` gives the
// bytes equal to c, `v.Above(c)` those above c, `v.Below(c)` those below
// and `v.Between(a, b)` those above a and below b, all as signed bytes;
// `v.High()` those above 0x7F. The UTF-8 ones only where there are bytes
// above 0x7F. As signed bytes, 80-BF are -128..-65, C2-DF -62..-33, E0-EF
// -32..-17, F0-F4 -16..-12.
template <class Vectors> [[gnu::always_inline]] inline BlockBytes ClassifyBlock(const Vectors &v)
{
    BlockBytes bytes{v.Equal('\r'), v.Equal('\n'), v.Equal('\0'), v.High()};
    if (bytes.high != 0) {
        bytes.continuation = v.Below(-64);
        bytes.lead2 = v.Between(-63, -32);
    }
    return bytes;
}

// Every UTF-8 mask of 64 bytes: for a block that holds a longer character
// or a byte that is not UTF-8, or follows one that ended with E0, ED, F0
// or F4 (which bound the byte after them).
template <class Vectors> [[gnu::always_inline]] inline Utf8Bytes ClassifyUtf8(const Vectors &v)
{
    return {v.Below(-64),    v.Between(-63, -32), v.Between(-33, -16), v.Between(-17, -11), v.Equal('\xE0'),
            v.Equal('\xED'), v.Equal('\xF0'),     v.Equal('\xF4'),     v.Above(-97),        v.Above(-113)};
}

// What Utf8Errors tells of a block, and the carry it leaves.
struct Utf8Checked {
    Utf8Carry carry;
    std::uint64_t errors;
};

// Utf8Errors over every mask of a block, which `Vectors` finds: kept out of
// the split's loop, which most lists never need, so that the loop keeps its
// state in registers.
template <class Vectors> [[gnu::always_inline]] inline Utf8Checked
CheckUtf8With(const char *block, std::uint64_t high, std::uint64_t text, BreaksAfter breaks, Utf8Carry carry)
{
    const std::uint64_t errors = Utf8Errors(ClassifyUtf8(Vectors(block)), high, text, breaks, carry);
    return {carry, errors};
}

using Utf8Check = Utf8Checked (*)(const char *, std::uint64_t, std::uint64_t, BreaksAfter, Utf8Carry);

inline bool IsLineBreak(char byte)
{
    return byte == '\r' || byte == '\n';
}

// One block's UTF-8 errors in the split: a block of two-byte characters
// (and ASCII) from the masks the split found anyway, any other by `Check`.
// The same answer as Utf8Errors over all the masks. The block may be read
// two bytes past its end.
template <Utf8Check Check> [[gnu::always_inline]] inline std::uint64_t
Utf8Step(const char *block, const BlockBytes &bytes, std::uint64_t high, std::uint64_t text, Utf8Carry &carry)
{
    const std::uint64_t continuation = bytes.continuation & text, lead2 = bytes.lead2 & text;
    if (((high & ~continuation & ~lead2) | carry.bounded | (carry.continuations >> 1)) == 0) [[likely]] {
        const std::uint64_t errors = continuation ^ (lead2 << 1 | carry.continuations);
        carry.continuations = lead2 >> 63;
        return errors;
    }
    const std::uint64_t breaks = bytes.cr | bytes.lf;
    const std::uint64_t next = std::uint64_t{IsLineBreak(block[64])} | std::uint64_t{IsLineBreak(block[65])} << 1;
    const Utf8Checked checked = Check(block, high, text, {breaks >> 1 | next << 63, breaks >> 2 | next << 62}, carry);
    carry = checked.carry;
    return checked.errors;
}

// 64 bytes as four 16-byte vectors.
struct Vectors16 {
    __m128i parts[4];
    MARVOLIN_SSE2_TARGET explicit Vectors16(const char *block)
        : parts{_mm_loadu_si128(reinterpret_cast<const __m128i *>(block)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 32)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 48))}
    {
    }
    MARVOLIN_SSE2_TARGET static std::uint64_t Bits(__m128i a, __m128i b, __m128i c, __m128i d)
    {
        return static_cast<std::uint16_t>(_mm_movemask_epi8(a)) |
               std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(b))} << 16 |
               std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(c))} << 32 |
               std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(d))} << 48;
    }
    MARVOLIN_SSE2_TARGET std::uint64_t High() const { return Bits(parts[0], parts[1], parts[2], parts[3]); }
    MARVOLIN_SSE2_TARGET std::uint64_t Equal(char c) const
    {
        const __m128i wanted = _mm_set1_epi8(c);
        return Bits(_mm_cmpeq_epi8(parts[0], wanted), _mm_cmpeq_epi8(parts[1], wanted),
                    _mm_cmpeq_epi8(parts[2], wanted), _mm_cmpeq_epi8(parts[3], wanted));
    }
    MARVOLIN_SSE2_TARGET std::uint64_t Above(char c) const
    {
        const __m128i bound = _mm_set1_epi8(c);
        return Bits(_mm_cmpgt_epi8(parts[0], bound), _mm_cmpgt_epi8(parts[1], bound), _mm_cmpgt_epi8(parts[2], bound),
                    _mm_cmpgt_epi8(parts[3], bound));
    }
    MARVOLIN_SSE2_TARGET std::uint64_t Below(char c) const
    {
        const __m128i bound = _mm_set1_epi8(c);
        return Bits(_mm_cmplt_epi8(parts[0], bound), _mm_cmplt_epi8(parts[1], bound), _mm_cmplt_epi8(parts[2], bound),
                    _mm_cmplt_epi8(parts[3], bound));
    }
    MARVOLIN_SSE2_TARGET static __m128i Between(__m128i v, __m128i low, __m128i high)
    {
        return _mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high));
    }
    MARVOLIN_SSE2_TARGET std::uint64_t Between(char a, char b) const
    {
        const __m128i low = _mm_set1_epi8(a), high = _mm_set1_epi8(b);
        return Bits(Between(parts[0], low, high), Between(parts[1], low, high), Between(parts[2], low, high),
                    Between(parts[3], low, high));
    }
};

MARVOLIN_SSE2_TARGET [[gnu::always_inline]] inline BlockBytes FindBlockBytes(const char *block)
{
    return ClassifyBlock(Vectors16(block));
}

MARVOLIN_SSE2_TARGET [[gnu::noinline, gnu::flatten]] inline Utf8Checked
CheckUtf8(const char *block, std::uint64_t high, std::uint64_t text, BreaksAfter breaks, Utf8Carry carry)
{
    return CheckUtf8With<Vectors16>(block, high, text, breaks, carry);
}

inline bool HasSse2()
{
#ifdef MARVOLIN_SSE2_AT_RUN
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
#else
    return true;
#endif
}

#ifdef MARVOLIN_AVX2
// 64 bytes as two 32-byte vectors, where the processor can (most made since
// 2013): a third of the split's time.
struct Vectors32 {
    __m256i low, high;
    [[gnu::target("avx2")]] explicit Vectors32(const char *block)
        : low(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block))),
          high(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + 32)))
    {
    }
    [[gnu::target("avx2")]] static std::uint64_t Bits(__m256i low, __m256i high)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
               std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
    }
    [[gnu::target("avx2")]] std::uint64_t High() const { return Bits(low, high); }
    [[gnu::target("avx2")]] std::uint64_t Equal(char c) const
    {
        const __m256i wanted = _mm256_set1_epi8(c);
        return Bits(_mm256_cmpeq_epi8(low, wanted), _mm256_cmpeq_epi8(high, wanted));
    }
    [[gnu::target("avx2")]] std::uint64_t Above(char c) const
    {
        const __m256i bound = _mm256_set1_epi8(c);
        return Bits(_mm256_cmpgt_epi8(low, bound), _mm256_cmpgt_epi8(high, bound));
    }
    [[gnu::target("avx2")]] std::uint64_t Below(char c) const
    {
        const __m256i bound = _mm256_set1_epi8(c);
        return Bits(_mm256_cmpgt_epi8(bound, low), _mm256_cmpgt_epi8(bound, high));
    }
    [[gnu::target("avx2")]] std::uint64_t Between(char a, char b) const
    {
        const __m256i from = _mm256_set1_epi8(a), to = _mm256_set1_epi8(b);
        return Bits(_mm256_and_si256(_mm256_cmpgt_epi8(low, from), _mm256_cmpgt_epi8(to, low)),
                    _mm256_and_si256(_mm256_cmpgt_epi8(high, from), _mm256_cmpgt_epi8(to, high)));
    }
};

[[gnu::target("avx2"), gnu::always_inline]] inline BlockBytes FindBlockBytesAvx2(const char *block)
{
    return ClassifyBlock(Vectors32(block));
}

[[gnu::target("avx2"), gnu::noinline, gnu::flatten]] inline Utf8Checked
CheckUtf8Avx2(const char *block, std::uint64_t high, std::uint64_t text, BreaksAfter breaks, Utf8Carry carry)
{
    return CheckUtf8With<Vectors32>(block, high, text, breaks, carry);
}

inline bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// 64 bytes as one vector, each comparison a mask (processors with
// AVX-512BW: most servers since 2017, and some desktops).
#define MARVOLIN_AVX512 1
struct Vectors64 {
    __m512i all;
    [[gnu::target("avx512f,avx512bw")]] explicit Vectors64(const char *block) : all(_mm512_loadu_si512(block)) {}
    [[gnu::target("avx512f,avx512bw")]] std::uint64_t High() const { return _mm512_movepi8_mask(all); }
    [[gnu::target("avx512f,avx512bw")]] std::uint64_t Equal(char c) const
    {
        return _mm512_cmpeq_epi8_mask(all, _mm512_set1_epi8(c));
    }
    [[gnu::target("avx512f,avx512bw")]] std::uint64_t Above(char c) const
    {
        return _mm512_cmpgt_epi8_mask(all, _mm512_set1_epi8(c));
    }
    [[gnu::target("avx512f,avx512bw")]] std::uint64_t Below(char c) const
    {
        return _mm512_cmplt_epi8_mask(all, _mm512_set1_epi8(c));
    }
    [[gnu::target("avx512f,avx512bw")]] std::uint64_t Between(char a, char b) const
    {
        return _mm512_mask_cmplt_epi8_mask(_mm512_cmpgt_epi8_mask(all, _mm512_set1_epi8(a)), all, _mm512_set1_epi8(b));
    }
};

[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline BlockBytes FindBlockBytesAvx512(const char *block)
{
    return ClassifyBlock(Vectors64(block));
}

[[gnu::target("avx512f,avx512bw"), gnu::noinline, gnu::flatten]] inline Utf8Checked
CheckUtf8Avx512(const char *block, std::uint64_t high, std::uint64_t text, BreaksAfter breaks, Utf8Carry carry)
{
    return CheckUtf8With<Vectors64>(block, high, text, breaks, carry);
}

inline bool HasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

#endif // MARVOLIN_SPLIT_SSE2

} // namespace marvolin
