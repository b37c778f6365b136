// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marvolin {

namespace batch {
struct Kept;
struct Move;
struct Unflushed;
} // namespace batch

// Replaces several files as one: all old or all new, whenever the program
// is killed or the power fails. Add writes each file's bytes to a new file
// (beside it, or where that cannot be, in the record's folder) and flushes
// them. Commit then writes a small commit record naming what goes where and
// flushes it: from that instant the batch happens. Its steps follow (the
// backups, files written over, files renamed into place), and the record
// goes last. A batch stopped before its record leaves every file as it was;
// one stopped after is finished by Recover, which every later load and save
// runs first. Failures are raised as EFCreateError and EWriteError, naming
// the file and the system's reason.
//
// What users set up around a file survives: a symbolic link stays a link and
// its target is replaced in the target's own folder, the file keeps its
// permissions, owner, group, attributes and other names (it is written
// over where renaming would lose them), a file the user may not write is
// not replaced, nor is anything that is not a regular file. The first time
// a process replaces a file, the file it replaces is kept as "<file>.bak"
// beside it, in the same commit.
//
// Asked to, a batch also keeps the files it replaces together as a
// generation, in the same commit: a folder named by the local date and time
// and a number each takes in turn ("2027-01-02_07-48-35_n7", the first ever
// "..._first"), made whole under a new name and renamed into place, holding
// a second name of each replaced file (a copy where a file is written over
// or lives elsewhere). The number orders them, not the clock. A batch that
// writes the bytes already there keeps none; files identical to a
// generation kept are not kept twice, that generation becomes the newest
// instead. Generations are thinned by age within a bound (Generations.h),
// after Commit has returned, on a thread of the process's own that holds
// the FolderLock of the folder the batch's first file is named in (a
// program that takes that lock around its batches never meets a prune
// midway); the process's end waits for it. Only folders holding nothing
// but the batch's files are taken for generations.
class FileBatch {
public:
    // Hands a file's bytes over a piece at a time: returns the next bytes,
    // kept where they are or put into `scratch` (at most `room` of them),
    // and nothing once all are given.
    using FillText = std::function<std::string_view(char *scratch, std::size_t room)>;

    // The record goes to the first of `recordFolders` where files can be
    // made; each is looked in by Recover.
    explicit FileBatch(std::vector<std::string> recordFolders);
    ~FileBatch();
    FileBatch(const FileBatch &) = delete;
    FileBatch &operator=(const FileBatch &) = delete;

    // Keeps what the batch replaces as a generation in the first of
    // `folders` that takes new folders, made if need be. Before any Add.
    // `runsFirst`: this is the run's first save of these files, which
    // replaces them as they stood when it began.
    void KeepGeneration(std::vector<std::string> folders, bool runsFirst = false);
    // What the caller knows of the file a new one replaces.
    struct Before {
        // Where its last bytes are while there is none at the path yet
        // (they go into the generation, as a copy).
        std::string elsewhere;
        // The new bytes are those this run last read whole from the file or
        // wrote to it: while it is still that file, it need not be read to
        // tell whether it changes.
        bool unchanged; // false unless set
        // This run loaded the file or wrote it: a file it did neither with
        // (or one changed since) holds lists the user has not seen.
        bool seen; // false unless set
    };
    void Add(const std::string &path, const FillText &fill, const Before &before = {});
    void Commit();

    // Finishes a batch of `paths` that reached its record and was stopped.
    // A record naming anything but those files, their backups and their
    // batch's own new files (and its generation in `generationFolders`), or
    // one cut short or of another format, is not followed: it is set aside
    // under a dated name, and what was done is added to `setAside` (or,
    // where that is not given, raised as ENotice). Returns whether a
    // record was found.
    static bool Recover(const std::vector<std::string> &recordFolders, const std::vector<std::string> &paths,
                        const std::vector<std::string> &generationFolders = {}, std::string *setAside = nullptr);
    // After Commit: the files it replaced that had changed since this run
    // last read or wrote them (another program's, or another copy's), and
    // the generation that keeps them.
    const std::vector<std::string> &ChangedElsewhere() const { return changedElsewhere_; }
    const std::string &KeptIn() const { return keptIn_; }

    // The generations kept in `folder` (folders holding nothing but files
    // named as in `files`), oldest first, and the local date and time each
    // was made ("2027-01-02 07:48:35").
    struct KeptGeneration {
        std::string name, made;
    };
    static std::vector<KeptGeneration> GenerationsIn(const std::string &folder, const std::vector<std::string> &files);

    // Waits for the thinning of generations that follows a save (each
    // FolderLock waits for it too).
    static void FinishPruning();

    // Whether any of the folders holds a record (to take the lock for it).
    static bool HasRecord(const std::vector<std::string> &recordFolders);

private:
    struct Pending;
    // The generation's folder and the new one's temporary name, once made.
    struct Generation;
    bool Replaced(std::vector<batch::Kept> &kept) const;
    bool MakeGeneration(Generation &generation);
    void PlanGeneration(Generation &generation, std::vector<batch::Move> &moves, std::set<std::string> &folders);
    void RemoveDeadLeftovers(Pending &file) const;
    void SeparateGenerations(Pending &file) const;
    void CreateWritten(Pending &file, bool recorded) const;
    static void WriteNew(Pending &file, const FillText &fill);
    void KeepBackups(std::vector<batch::Move> &moves, std::set<std::string> &folders,
                     std::vector<std::string> &made) const;
    void Done(const Generation &generation, const batch::Unflushed &unflushed);

    std::vector<std::string> recordFolders_;
    std::vector<std::string> FileNames() const;

    std::vector<std::string> generationFolders_;
    bool runsFirst_ = false;
    std::vector<std::string> changedElsewhere_;
    std::string keptIn_;
    std::vector<std::unique_ptr<Pending>> pending_;
};

} // namespace marvolin
