// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace marvolin {

// Memory for large buffers: a list file's text, a list's index, the text
// being saved. Fresh memory costs a page fault per 4 KiB page when first
// touched, which for a list of a million entries takes longer than the work
// done in it; so where the system allows, large buffers are backed by huge
// pages. Small ones come from the ordinary heap.
void *AllocateLarge(std::size_t bytes); // throws std::bad_alloc
void FreeLarge(void *memory, std::size_t bytes) noexcept;
// Gives the heap's freed memory back to the system, which the heap itself
// does only for its topmost memory: for after a list was emptied.
void GiveBackFreedMemory() noexcept;

struct LargeBytesDeleter {
    std::size_t bytes = 0;
    void operator()(char *memory) const noexcept { FreeLarge(memory, bytes); }
};
using LargeBytes = std::unique_ptr<char[], LargeBytesDeleter>;

inline LargeBytes NewLargeBytes(std::size_t bytes)
{
    return LargeBytes(static_cast<char *>(AllocateLarge(bytes)), LargeBytesDeleter{bytes});
}

} // namespace marvolin
