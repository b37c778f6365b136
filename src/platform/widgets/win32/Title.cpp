// SPDX-License-Identifier: GPL-3.0-or-later
// The application title on Win32, from the program file's name.
#include "widgets/Title.h"

#include "rules/Title.h"

#include "base/Utf16.h"

#include <windows.h>

namespace marvolin {

const std::string &ApplicationTitle()
{
    static const std::string title = [] {
        std::wstring path(MAX_PATH, L'\0');
        DWORD length;
        while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
            path.resize(path.size() * 2);
        path.resize(length);
        return TitleFromProgramPath(Narrow(path));
    }();
    return title;
}

} // namespace marvolin
