// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A batch's commit record: what it names, its text, which records may be
// followed, and following one (at the commit, or after a stop).

#include "BatchSteps.h"

#include <string>
#include <string_view>
#include <vector>

namespace marvolin::batch {

// One step of a commit: what the record names.
struct Move {
    enum class How { Backup, WriteOver, Replace, Generation };
    How how;
    std::string from, to;
    // The size of the file moved, as the save wrote it, and its identity
    // (which file it is: device and inode, volume and file index), each
    // followed for a list by "/" and the list's own before the step (an
    // earlier version's record says none).
    std::string size, identity;
};

// A field's part before the "/" and the one after (none where it has none).
struct Parts {
    std::string moved, before;
    bool hasBefore = false;
};
Parts PartsOf(const std::string &field);

// Whether the file at `path` is of `size` and, where `identity` says which
// it is, that file.
bool IsFile(const std::string &path, const std::string &size, const std::string &identity);

std::string RecordPath(const std::string &folder);
// The first of the record's folders where files can be made, made if need
// be; nothing when there is none.
const std::string *RecordPlace(const std::vector<std::string> &recordFolders);
// The record's file name.
std::string_view RecordName();

// Writes the record whole and renames it into place (its folder is not yet
// flushed); its temporary name is added to `made` until then.
void WriteRecord(const std::string &record, const std::vector<Move> &moves, std::vector<std::string> &made);

std::string RecordText(const std::vector<Move> &moves);
// The moves of a whole record; false for anything else.
bool ParseRecord(std::string_view text, std::vector<Move> &moves);

// Whether a record's move is one a batch of these files makes.
bool IsOurs(const Move &move, const std::vector<std::string> &targets, const std::vector<std::string> &recordFolders,
            const std::vector<std::string> &generationFolders);

// Takes the record's steps in order, each only if it is still to be taken,
// then removes the record. Returns 0 or the error, with the path it was
// about.
int Apply(const std::string &record, const std::vector<Move> &moves, std::string &about, Unflushed &unflushed);

// Keeps a record that cannot be followed under a name of its own (marked
// by `mark`, the date and time where empty); what was done, and `why`, is
// added to `said`, or raised where that is not given.
void SetAside(const std::string &record, const std::string &why, std::string *said, std::string mark = {});
// The date and time that mark what a record set aside leaves.
std::string SetAsideMark();

// Where a stopped save that cannot be finished had put some lists in
// place and not the others, puts those back from the pair it replaced
// (its generation, or else its backups), each new list kept first as
// "<list>.stopped-save-<mark>": the lists are a pair again, and nothing
// is lost. `from`: where they came from; left empty where nothing was
// mixed. Returns 0 or the error.
int RollBack(const std::vector<Move> &moves, const std::string &mark, std::string &from);

// Finishes the batch of `paths` whose record stands at `record`, or sets the
// record aside where it may not be followed.
void Follow(const std::string &record, const std::vector<std::string> &paths,
            const std::vector<std::string> &recordFolders, const std::vector<std::string> &generationFolders,
            std::string *setAside);

} // namespace marvolin::batch
