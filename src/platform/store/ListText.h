#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MARVOLIN_SSE2 1
#endif

// Bytes after a list's text that may be read (never written) by the searches here.
constexpr std::size_t kTextPadding = 64;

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

// Calls onEntry(begin, length, crlf) for each entry of a list file's text at
// p, which a NUL byte ends (the file's first NUL, or one put after its end)
// and which may be read kTextPadding bytes past it (the byte after the NUL
// too); `crlf` tells whether CR LF ended
// the entry, as written files end every entry. Stops early when onEntry
// returns false. The NUL that ends the text becomes LF if it ends an entry,
// so that every entry taken is followed by CR or LF. One pass over the text.
// Returns whether every entry was taken.
template <class OnEntry> bool SplitListText(char *p, OnEntry &&onEntry)
{
    char *start = p;
#ifdef MARVOLIN_SSE2
    // 64 bytes at a time: every CR ends an entry, and every LF but one that
    // completes a CR LF.
    std::uint64_t crBefore = 0; // whether the byte before these 64 was CR
    for (char *block = p;; block += 64) {
        const __m128i parts[4] = {Load16(block), Load16(block + 16), Load16(block + 32), Load16(block + 48)};
        const auto where = [&parts](char c) {
            const __m128i wanted = _mm_set1_epi8(c);
            std::uint64_t mask = 0;
            for (int part = 3; part >= 0; --part)
                mask = mask << 16 | static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(parts[part], wanted)));
            return mask;
        };
        const std::uint64_t cr = where('\r'), lf = where('\n'), nul = where('\0');
        std::uint64_t ends = cr | (lf & ~((cr << 1) | crBefore));
        const std::uint64_t crlfs = cr & ((lf >> 1) | std::uint64_t{block[64] == '\n'} << 63);
        crBefore = cr >> 63;
        if (nul != 0)
            ends &= (std::uint64_t{1} << std::countr_zero(nul)) - 1;
        for (; ends != 0; ends &= ends - 1) {
            const int at = std::countr_zero(ends);
            char *end = block + at;
            const bool crlf = (crlfs >> at & 1) != 0;
            if (!onEntry(start, static_cast<std::size_t>(end - start), crlf))
                return false;
            start = end + 1 + crlf;
        }
        if (nul != 0) {
            p = block + std::countr_zero(nul);
            break;
        }
    }
#else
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
#endif
    // p is the NUL that ends the text: a last entry without a line break
    // ends there; after a line break the text adds no empty entry.
    if (p <= start)
        return true;
    *p = '\n';
    return onEntry(start, static_cast<std::size_t>(p - start), false);
}
