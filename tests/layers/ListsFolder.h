#pragma once

// The lists' folder of the tests without windows: a temporary one on Linux,
// the test prefix's own %APPDATA%\Marvolin on Windows.

#include "ListFiles.h"
#include "base/Utf16.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <cstdlib>
#endif

namespace marvolin::testing {

namespace fs = std::filesystem;

inline fs::path PathOf(const std::string &utf8)
{
#ifdef _WIN32
    return fs::path(Widen(utf8));
#else
    return fs::path(utf8);
#endif
}

// Empties the lists' folder (made a fresh temporary one on Linux, removed
// when the tests end).
inline void StartEmpty()
{
#ifndef _WIN32
    struct Home {
        std::string path;
        Home()
        {
            std::string name = (fs::temp_directory_path() / "marvolin-layers-XXXXXX").string();
            path = mkdtemp(name.data());
        }
        ~Home()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Home home;
    setenv("XDG_DATA_HOME", home.path.c_str(), 1);
#endif
    fs::remove_all(PathOf(ListFolder()));
}

inline fs::path FileOf(TListFile list)
{
    return PathOf(ListFilePath(list, TFileUse::Save));
}

inline void WriteBytes(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file's bytes, or "<missing>".
inline std::string ReadBytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace marvolin::testing
