#pragma once

// The lists' folder of the tests without windows: a temporary one on Linux,
// the test prefix's own %APPDATA%\Marvolin on Windows.

#include "ListFiles.h"
#include "store/ListStore.h"
#include "base/Utf16.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// Empties the lists' folder (made a fresh temporary one on Linux).
inline void StartEmpty()
{
#ifndef _WIN32
    static const std::string home = [] {
        std::string name = (fs::temp_directory_path() / "marvolin-layers-XXXXXX").string();
        return std::string(mkdtemp(name.data()));
    }();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
#endif
    fs::remove_all(PathOf(ListFolder()));
}

using Entries = std::vector<std::string>;

inline Entries EntriesOf(const ListStore &store)
{
    Entries entries;
    for (std::size_t i = 0; i < store.Count(); ++i)
        entries.emplace_back(store.At(i));
    return entries;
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
