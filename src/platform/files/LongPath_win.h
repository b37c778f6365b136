// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Utf16.h"

#include <string>

#include <windows.h>

namespace marvolin {

// A path in the form the system takes at any length: past MAX_PATH, where
// a program not opted in to long paths (or on a system without them) needs
// "\\?\C:\..." or "\\?\UNC\server\share\...", it is given that form. The
// program's paths are full paths, with no "." or ".." to resolve.
inline std::wstring LongForm(std::wstring path)
{
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\"))
        return path;
    for (wchar_t &c : path)
        if (c == L'/')
            c = L'\\';
    if (path.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + path.substr(2);
    if (path.size() > 2 && path[1] == L':')
        return L"\\\\?\\" + path;
    return path;
}

inline std::wstring WidePath(const std::string &path)
{
    return LongForm(Widen(path));
}

} // namespace marvolin
