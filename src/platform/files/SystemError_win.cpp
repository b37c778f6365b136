// SPDX-License-Identifier: GPL-3.0-or-later
// The system's error texts on Windows: FormatMessageW, in the user's
// language, as UTF-8.
#include "files/SystemError.h"

#include "base/Utf16.h"

#include <windows.h>

namespace marvolin {

std::string SystemErrorText(int errorCode)
{
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    if (length == 0)
        return "Error " + std::to_string(static_cast<unsigned long>(errorCode));
    std::string narrow = Narrow(std::wstring_view(text, length));
    LocalFree(text);
    return TrimErrorText(std::move(narrow));
}

} // namespace marvolin
