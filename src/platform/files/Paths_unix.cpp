// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user's files are on Unix: the XDG data folder, full paths.
#include "files/Paths.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace marvolin {

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    // The size check keeps the root: "//" becomes "/", "/home/ann//" becomes "/home/ann", and an
    // empty path stays empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    // An empty HOME counts as unset, and the password database is asked instead.
    if (const char *home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd *found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are checked. pw_dir points into
    // `buffer` and is copied out on return.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

} // namespace

std::string UserDataFolder()
{
    // A relative value is ignored, as the XDG rules ask; an empty one fails the same test.
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return WithoutTrailingSlashes(data);
    return WithoutTrailingSlashes(HomeFolder()) + "/.local/share";
}

std::string UserStateFolder()
{
    if (const char *state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return WithoutTrailingSlashes(state);
    return WithoutTrailingSlashes(HomeFolder()) + "/.local/state";
}

std::string ProgramFolder(const std::string &folder, const std::string &programName)
{
    std::string name = programName;
    // tolower takes no negative values, so a byte above 127 must go through unsigned char first.
    for (char &c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folder + '/' + name;
}

std::string FolderForDisplay(const std::string &folder)
{
    if (const char *home = std::getenv("HOME"); home && *home) {
        const std::string prefix = WithoutTrailingSlashes(home);
        // The slash keeps "/home/anna" from matching the home "/home/ann". The home folder itself
        // is shown in full.
        if (folder.starts_with(prefix + '/'))
            return '~' + folder.substr(prefix.size());
    }
    return folder;
}

std::vector<std::string> WindowsFolderPlaces(const std::string &)
{
    return {};
}

std::string WindowsFolder()
{
    return {};
}

std::string FullPath(const std::string &path)
{
    if (path.starts_with('/'))
        return path;
    std::string folder(PATH_MAX, '\0');
    // Without a current folder to be had (removed, or longer than the buffer), the path comes back
    // still relative.
    if (!::getcwd(folder.data(), folder.size()))
        return path;
    // Cut at getcwd's terminating null; otherwise `path` would follow PATH_MAX bytes, most of them
    // nulls.
    folder.resize(std::strlen(folder.c_str()));
    return folder + '/' + path;
}

} // namespace marvolin
