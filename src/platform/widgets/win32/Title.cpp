// The application title on Win32, from the program file's name.
#include "Title.h"

#include "base/Utf16.h"

#include <windows.h>

namespace marvolin {

std::string TitleFromProgramPath(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::wstring text = Widen(name);
    if (text.size() > 1)
        CharLowerBuffW(text.data() + 1, static_cast<DWORD>(text.size() - 1));
    return Narrow(text);
}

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
