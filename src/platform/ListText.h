#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MARVOLIN_SSE2 1
#endif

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

// First CR or LF in [p, end), or end.
inline const char *FindLineBreak(const char *p, const char *end)
{
#ifdef MARVOLIN_SSE2
    for (; end - p >= 16; p += 16)
        if (const unsigned mask = LineBreakMask(Load16(p)); mask != 0)
            return p + std::countr_zero(mask);
#endif
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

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

// Where the text of a list file ends: at its first NUL byte, or at its end.
inline std::size_t ListTextLength(const char *text, std::size_t size)
{
    const void *nul = std::memchr(text, '\0', size);
    return nul ? static_cast<std::size_t>(static_cast<const char *>(nul) - text) : size;
}

// Calls onEntry(begin, length) for each entry of the text [p, end), which
// holds no NUL byte, while it returns true. Returns whether every entry was
// taken.
template <class OnEntry> bool SplitListText(const char *p, const char *end, OnEntry &&onEntry)
{
    while (p < end) {
        const char *lineEnd = FindLineBreak(p, end);
        if (!onEntry(p, static_cast<std::size_t>(lineEnd - p)))
            return false;
        p = lineEnd;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    return true;
}
