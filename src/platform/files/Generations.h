#pragma once

// The generations a batch keeps of the files it replaces: a folder each,
// beside the others, made whole under a new name and renamed into place.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marvolin::batch {

// Whether a folder's name is a generation's.
bool IsGenerationName(std::string_view name);
// Whether it is the first generation's.
bool IsFirstGeneration(std::string_view name);
// A generation made under its new name by a save stopped before its record.
bool IsGenerationLeftover(const std::string &name);
// The generations in a folder, oldest first.
std::vector<std::string> GenerationsIn(const std::string &folder);
// A name for a new generation in `folder`, so that it sorts as the newest.
std::string NewGenerationName(const std::string &folder, bool first);
// A generation's files, then its folder.
int RemoveGeneration(const std::string &folder);
// Removes those no longer kept.
void PruneGenerations(const std::string &folder);

// A file to keep in a new generation.
struct Kept {
    std::string name, from;
    std::uint64_t size;
    bool copy; // a file written over, or one elsewhere
};
// The generation in `place` holding these files already, or nothing.
std::string SameKept(const std::string &place, const std::vector<std::string> &names, const std::vector<Kept> &kept);
// Makes a new generation of `kept` under a temporary name in `place`;
// returns 0 or the error, with the path it was about in `failedPath`.
int MakeGenerationIn(const std::string &place, const std::vector<Kept> &kept, std::string &name,
                     std::string &temporary, std::string &failedPath);

} // namespace marvolin::batch
