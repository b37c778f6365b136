/*
 * Asks Qt for the folder on Windows; elsewhere works it out from the environment, then the user
 * database, and cuts trailing slashes from what it finds.
 */
#include "platform/Paths.h"

#ifdef _WIN32
#include <QStandardPaths>
#else
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>
#endif

#ifdef _WIN32

std::string UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toLocal8Bit().toStdString();
}

#else

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    // The size test keeps the root "/" whole, while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    // An empty HOME counts as unset.
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd *found = nullptr;
    // A user without an entry gives 0 and a null result, so both are checked.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

} // namespace

std::string UserDataFolder()
{
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return WithoutTrailingSlashes(data);
    return WithoutTrailingSlashes(HomeFolder()) + "/.local/share";
}

#endif
