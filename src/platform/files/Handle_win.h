// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

#include <windows.h>

namespace marvolin {

// A Win32 file handle closed on every path out.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(Handle &&other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle &operator=(Handle &&other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close()
    {
        if (valid())
            CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE handle_;
};

// Writes all bytes; false when the system takes fewer (disk full, quota).
inline bool WriteAll(HANDLE file, const char *bytes, std::size_t size)
{
    constexpr std::size_t kMostAtOnce = 1u << 30;
    while (size > 0) {
        const DWORD part = static_cast<DWORD>(size < kMostAtOnce ? size : kMostAtOnce);
        DWORD written = 0;
        if (!WriteFile(file, bytes, part, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

} // namespace marvolin
