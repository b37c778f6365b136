// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floor for loading, shared by the benchmarks that compare with it.

#include "store/LargeBuffer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include <immintrin.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bench {

using marvolin::LargeBytes;
using marvolin::NewLargeBytes;

// The floor for loading: read a file whole into memory as cheap to touch as
// the list box's and note where every line starts by the format's rules
// (CR LF, LF and CR end a line; the first NUL ends the text), 4 bytes each,
// into an array that needs no growing. The line ends are found 64 bytes at
// a time, a bit for each.
struct Indexed {
    LargeBytes text;
    LargeBytes starts;
    std::size_t count = 0;
};

inline std::uint64_t Where(const char *block, char c)
{
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (int part = 3; part >= 0; --part)
        mask = mask << 16 | static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part)), wanted)));
    return mask;
}

// With AVX-512, where the processor has it: one comparison a byte class.
[[gnu::target("avx512bw")]] inline std::uint64_t Where512(const char *block, char c)
{
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(block), _mm512_set1_epi8(c));
}

// Notes where each line of the text starts; returns how many.
template <class Find>
[[gnu::always_inline]] inline std::size_t IndexLineStarts(const char *text, std::uint32_t *starts, Find where)
{
    std::size_t count = 0, start = 0;
    std::uint64_t crBefore = 0;
    for (std::size_t block = 0;; block += 64) {
        const std::uint64_t cr = where(text + block, '\r'), lf = where(text + block, '\n');
        const std::uint64_t nul = where(text + block, '\0');
        std::uint64_t ends = cr | (lf & ~((cr << 1) | crBefore));
        const std::uint64_t crlfs = cr & ((lf >> 1) | std::uint64_t{text[block + 64] == '\n'} << 63);
        crBefore = cr >> 63;
        if (nul != 0)
            ends &= (std::uint64_t{1} << std::countr_zero(nul)) - 1;
        for (; ends != 0; ends &= ends - 1) {
            const int at = std::countr_zero(ends);
            starts[count++] = static_cast<std::uint32_t>(start);
            start = block + static_cast<std::size_t>(at) + 1 + (crlfs >> at & 1);
        }
        if (nul != 0) {
            if (block + static_cast<std::size_t>(std::countr_zero(nul)) > start)
                starts[count++] = static_cast<std::uint32_t>(start);
            return count;
        }
    }
}

[[gnu::target("avx512bw")]] inline std::size_t IndexLineStarts512(const char *text, std::uint32_t *starts)
{
    return IndexLineStarts(text, starts, Where512);
}

// Notes every line start of a text that a NUL and 64 readable bytes end,
// with the widest vectors the processor has; returns how many.
inline std::size_t IndexText(const char *text, std::uint32_t *starts)
{
    return __builtin_cpu_supports("avx512bw") ? IndexLineStarts512(text, starts) : IndexLineStarts(text, starts, Where);
}

#ifndef _WIN32
inline Indexed ReadAndIndex(const std::string &path)
{
    Indexed file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    const std::size_t length = static_cast<std::size_t>(size);
    file.text = NewLargeBytes(length + 1 + 64); // a NUL after the text, and room to read past it
    if (::read(fd, file.text.get(), length) != size)
        std::fputs("short read\n", stderr), std::exit(1);
    ::close(fd);
    std::memset(file.text.get() + length, 0, 65);
    // As many starts as there can be lines; the pages never written stay free.
    file.starts = NewLargeBytes((length + 1) * sizeof(std::uint32_t));
    auto *starts = reinterpret_cast<std::uint32_t *>(file.starts.get());
    file.count = IndexText(file.text.get(), starts);
    return file;
}

// Both lists' files read and indexed as the program reads them: side by
// side on two threads where each is at least 1 MiB, else one after the other.
inline std::pair<Indexed, Indexed> ReadAndIndexBoth(const std::string &first, const std::string &second)
{
    constexpr off_t kSideBySideFrom = off_t{1} << 20;
    const auto size = [](const std::string &path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const off_t bytes = ::lseek(fd, 0, SEEK_END);
        ::close(fd);
        return bytes;
    };
    std::pair<Indexed, Indexed> both;
    if (size(first) >= kSideBySideFrom && size(second) >= kSideBySideFrom) {
        std::thread other([&] { both.first = ReadAndIndex(first); });
        both.second = ReadAndIndex(second);
        other.join();
    } else {
        both.first = ReadAndIndex(first);
        both.second = ReadAndIndex(second);
    }
    return both;
}
#endif

} // namespace bench
