/*
 * Hands out raw memory, on Linux mapping requests of 2 MiB or more directly and leaving the rest
 * to operator new. The size alone picks the route, so FreeLarge must be given the same byte count
 * as AllocateLarge.
 */
#include "platform/LargeBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#define MARVOLIN_HUGE_PAGES 1
#endif

namespace {
#ifdef MARVOLIN_HUGE_PAGES
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes)
{
    // Rounds up to whole huge pages, which works because kHugePage is a power of two: 2 MiB plus 1
    // byte gives 4 MiB.
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}
#endif
} // namespace

void *AllocateLarge(std::size_t bytes)
{
#ifdef MARVOLIN_HUGE_PAGES
    if (bytes >= kHugePage) {
        // Map one huge page more than needed, then trim so that the buffer
        // starts on a huge-page boundary.
        const std::size_t size = MappedSize(bytes);
        void *mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        if (aligned > start)
            ::munmap(mapped, aligned - start);
        // With start 0.5 MiB past a boundary, 1.5 MiB goes in front and 0.5 MiB here.
        if (const std::size_t tail = start + size + kHugePage - (aligned + size); tail > 0)
            ::munmap(reinterpret_cast<void *>(aligned + size), tail);
        ::madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<void *>(aligned);
    }
#endif
    return ::operator new(bytes);
}

void FreeLarge(void *memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
#ifdef MARVOLIN_HUGE_PAGES
    if (bytes >= kHugePage) {
        ::munmap(memory, MappedSize(bytes));
        return;
    }
#endif
    ::operator delete(memory);
}
