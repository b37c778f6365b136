// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/LargeBuffer.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#define MARVOLIN_HUGE_PAGES 1
#endif

namespace marvolin {

namespace {
#ifdef MARVOLIN_HUGE_PAGES
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A buffer's last huge page is resident whole once touched. From this size on
// that costs little beside the buffer; a smaller buffer ends on an ordinary
// page, so that it takes no more memory than it holds.
constexpr std::size_t kWholeHugePagesFrom = std::size_t{32} << 20;

std::size_t MappedSize(std::size_t bytes)
{
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t unit = bytes >= kWholeHugePagesFrom ? kHugePage : page;
    return (bytes + unit - 1) / unit * unit;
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
        if (const std::size_t tail = start + size + kHugePage - (aligned + size); tail > 0)
            ::munmap(reinterpret_cast<void *>(aligned + size), tail);
        ::madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<void *>(aligned);
    }
#endif
    return ::operator new(bytes);
}

void FreeLarge(void *memory, [[maybe_unused]] std::size_t bytes) noexcept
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

void GiveBackFreedMemory() noexcept
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace marvolin
