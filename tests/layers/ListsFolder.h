// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lists' folder of the tests without windows: a temporary one on Linux,
// the test prefix's own %APPDATA%\Marvolin on Windows.

#include "FileBytes.h"
#include "ListFiles.h"
#include "files/FileBatch.h"
#include "store/ListStore.h"
#include "base/Utf16.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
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

// A load's limit that takes every entry of every list.
inline std::size_t AnyNumber(TGameList)
{
    return SIZE_MAX;
}

// Empties the lists' folder (made a fresh temporary one on Linux), and the
// state folder's backups.
inline void StartEmpty()
{
#ifndef _WIN32
    // Removed as the test program ends (a killed save's process never
    // makes one).
    static const struct TemporaryHome {
        std::string path;
        ~TemporaryHome()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } home{[] {
        std::string name = (fs::temp_directory_path() / "marvolin-layers-XXXXXX").string();
        return std::string(mkdtemp(name.data()));
    }()};
    setenv("XDG_DATA_HOME", home.path.c_str(), 1);
    setenv("XDG_STATE_HOME", (home.path + "/state").c_str(), 1);
#endif
    FileBatch::FinishPruning();
    fs::remove_all(PathOf(ListFolder()));
    fs::remove_all(PathOf(BackupFolders().back()));
}

using Entries = std::vector<std::string>;

inline Entries EntriesOf(const ListStore &store)
{
    Entries entries;
    for (std::size_t i = 0; i < store.Count(); ++i)
        entries.emplace_back(store.At(i));
    return entries;
}

inline fs::path FileOf(TGameList list)
{
    return PathOf(ListFilePath(list, TFileUse::Save));
}

// The generations kept in a backups folder, each as the pair of the first
// two lists it holds ("<in progress>|<completed>", "<missing>" for a list
// there was none of), "<part>" for a folder holding anything but lists'
// files, in the order of their texts. A stopped save's new one, not yet
// renamed, is none.
inline std::vector<std::string> GenerationsIn(const fs::path &backups)
{
    FileBatch::FinishPruning(); // the thinning that follows the last save
    std::vector<std::string> found;
    if (fs::exists(backups))
        for (const auto &folder : fs::directory_iterator(backups)) {
            if (folder.path().extension() == ".tmp")
                continue;
            std::size_t names = 0, lists = 0;
            for (const auto &entry : fs::directory_iterator(folder.path())) {
                const std::string name = entry.path().filename().string();
                ++names;
                lists +=
                    std::ranges::any_of(kLists, [&name](const ListDescription &one) { return name == one.fileName; });
            }
            found.push_back(names == 0 || names != lists ? "<part>"
                                                         : ReadBytes(folder.path() / kLists[0].fileName) + "|" +
                                                               ReadBytes(folder.path() / kLists[1].fileName));
        }
    std::sort(found.begin(), found.end());
    return found;
}

// The bytes of the files in a folder and those in it.
inline std::uintmax_t BytesIn(const fs::path &folder)
{
    FileBatch::FinishPruning();
    std::uintmax_t bytes = 0;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

// Those beside the lists.
inline std::vector<std::string> Generations()
{
    return GenerationsIn(PathOf(BackupFolders().front()));
}

// Generations an earlier version kept, named by date (the first ever
// "..._first"), one a day from 2020-01-01: "day N" and an empty list each.
inline void PlantEarlierGenerations(int count)
{
    for (int day = 1; day <= count; ++day) {
        const std::string name = "2020-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "_12-00-00" +
                                 (day == 1 ? "_first" : "");
        const fs::path folder = PathOf(BackupFolders().front()) / name;
        WriteBytes(folder / kLists[0].fileName, "day " + std::to_string(day) + "\r\n");
        WriteBytes(folder / kLists[1].fileName, "");
    }
}

inline std::string PairOf(const std::string (&lists)[2])
{
    return lists[0] + "|" + lists[1];
}

} // namespace marvolin::testing
