// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace marvolin {

// The program's text is UTF-8 bytes everywhere; Windows takes UTF-16. A
// byte that does not start a valid UTF-8 character, and a lone surrogate,
// each become U+FFFD, as the system's own conversion makes them.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// Whether the bytes are valid UTF-8 throughout.
bool IsUtf8(std::string_view bytes);

#ifdef _WIN32
// The same for the system's wide strings, which are UTF-16 there.
inline std::wstring Widen(std::string_view utf8)
{
    const std::u16string wide = ToUtf16(utf8);
    return {wide.begin(), wide.end()};
}
inline std::string Narrow(std::wstring_view utf16)
{
    return ToUtf8({reinterpret_cast<const char16_t *>(utf16.data()), utf16.size()});
}
#endif

} // namespace marvolin
