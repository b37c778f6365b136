// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The generations a batch keeps of the files it replaces: a folder each,
// beside the others, made whole under a new name and renamed into place.
// They are ordered by a number each takes in turn, not by the clock; the
// local date and time in the name are for people.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marvolin::batch {

// What a generation's name says.
struct GenerationName {
    std::string stamp;            // the local date and time it was made
    std::uint64_t sequence = 0;   // its turn; 0 for one an earlier version named
    std::uint64_t sameSecond = 0; // an earlier version's number within a second
    bool first = false;           // the first one kept, for good
    bool start = false;           // the files as they stood when a run began
    bool unseen = false;          // files the run had not loaded or written
};
bool ParseGenerationName(std::string_view name, GenerationName &parsed);
std::string GenerationNameOf(const GenerationName &name);

// Whether a folder's name is a generation's.
bool IsGenerationName(std::string_view name);
// Whether it is the first generation's.
bool IsFirstGeneration(std::string_view name);
// A generation made under its new name by a save stopped before its record.
bool IsGenerationLeftover(const std::string &name);
// The generations in `place`, oldest first: folders named as one holding
// nothing but files named as `files` (anything else there is not ours).
std::vector<std::string> GenerationsIn(const std::string &place, const std::vector<std::string> &files);
// A generation's files, then its folder.
int RemoveGeneration(const std::string &folder);
// Removes what stopped saves and prunes left in `place`: generations under
// temporary names (only where no record names them).
void RemoveGenerationLeftovers(const std::string &place);

// How a new generation is marked.
struct Marks {
    bool start = false, unseen = false;
};
// A name for a new generation among `names` (those in its place, oldest
// first), the newest of them.
std::string NewGenerationName(const std::vector<std::string> &names, Marks marks);

// Which of the generations (oldest first) stay at `now`: the first, the
// newest ten, the day's that hold a run's starting files, then one a day
// for a month, one a week for a year, one a month; at most kMostKept
// besides the first, those a run never saw going last.
inline constexpr std::size_t kMostKept = 100;
std::vector<bool> GenerationsKept(const std::vector<GenerationName> &generations, std::int64_t now);
// Removes those of `names` (the generations in `place`, oldest first) no
// longer kept. One to go is renamed away whole before its files go, so
// that none is ever seen in part.
void PruneGenerations(const std::string &place, const std::vector<std::string> &names, std::int64_t now);

// Prunes `place` (its generations of `files`) after the save has returned,
// on a thread of its own, holding the lock of `lockFolder` as saves do;
// what a stopped prune left is finished first where no record in
// `recordFolders` names it. Whatever keeps it from pruning (the lock held
// long by another program, a folder gone) leaves it to the next save.
void PruneLater(const std::string &lockFolder, const std::string &place, const std::vector<std::string> &files,
                const std::vector<std::string> &recordFolders, std::int64_t now);
// Waits until no prune is under way or waiting (at once on the pruning
// thread itself). The process's end waits too.
void WaitForPruning();

// A file to keep in a new generation.
struct Kept {
    std::string name, from;
    std::uint64_t size;
    bool copy; // a file written over, or one elsewhere
};
// The generation among `names` in `place` holding these files already, or
// nothing.
std::string SameKept(const std::string &place, const std::vector<std::string> &names, const std::vector<Kept> &kept);
// Makes a new generation of `kept` named `name` under a temporary name in
// `place`; returns 0 or the error, with the path it was about in `failedPath`.
int MakeGenerationIn(const std::string &place, const std::vector<Kept> &kept, const std::string &name,
                     std::string &temporary, std::string &failedPath);

} // namespace marvolin::batch
