#pragma once

#include <string>
#include <string_view>

// The program's text is UTF-8 bytes everywhere; Win32 takes UTF-16.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
