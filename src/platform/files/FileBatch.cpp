// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a batch of files as one, the same on every platform: new files
// written and flushed, then a commit record, then the steps it names.
#include "files/FileBatch.h"

#include "BatchSteps.h"
#include "CommitRecord.h"
#include "Disk.h"
#include "Generations.h"
#include "Leftovers.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/Clock.h"
#include "files/FileMessages.h"
#include "files/SaveSteps.h"
#include "files/SystemError.h"

#include <algorithm>
#include <set>
#include <utility>

namespace marvolin {

namespace batch {

namespace {
std::function<void(const SaveStep &)> &Watcher()
{
    static std::function<void(const SaveStep &)> watcher;
    return watcher;
}
} // namespace

void TellWatcher(SaveStep::Kind kind, std::string_view path, std::string_view other, std::string_view bytes)
{
    if (Watcher())
        Watcher()(SaveStep{kind, path, other, bytes});
}

std::string InFolder(const std::string &folder, const std::string &name)
{
    return folder + kPathSeparators[0] + name;
}

void ThrowCannotCreate(const std::string &path, int error)
{
    throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
}

void ThrowCannotWrite(const std::string &path, int error)
{
    throw EWriteError(WriteErrorMessage(path, error == disk::kShortWrite ? std::string() : SystemErrorText(error)));
}

void FlushFolders(const std::set<std::string> &folders, Unflushed &unflushed)
{
    for (const std::string &folder : folders) {
        TellWatcher(SaveStep::Kind::FlushFolder, folder);
        if (const int error = disk::FlushFolder(folder); error != 0 && unflushed.error == 0)
            unflushed = {folder, error};
    }
}

} // namespace batch

using namespace batch;

void WatchSaveSteps(std::function<void(const SaveStep &)> watcher)
{
    WaitForPruning(); // its steps are told from its own thread
    Watcher() = std::move(watcher);
}

struct FileBatch::Pending {
    std::string path; // as the caller named it, for messages
    disk::Examined examined;
    std::string written; // the new bytes' file; empty once gone
    disk::OpenFile file; // held open until the batch is over
    bool writeOver = false;
    std::uint64_t size = 0;
    FileBatch::Before before{};

    ~Pending()
    {
        file.Close();
        if (!written.empty())
            disk::Remove(written);
    }
};

struct FileBatch::Generation {
    std::string folder;    // where generations are kept
    std::string name;      // the new one's
    std::string temporary; // where it is made whole
    std::string renamed;   // or the one kept already that takes the name
};

FileBatch::FileBatch(std::vector<std::string> recordFolders) : recordFolders_(std::move(recordFolders)) {}
FileBatch::~FileBatch() = default;

std::vector<std::string> FileBatch::FileNames() const
{
    std::vector<std::string> names;
    for (const auto &file : pending_)
        names.push_back(NameOf(file->path));
    return names;
}

void FileBatch::KeepGeneration(std::vector<std::string> folders, bool runsFirst)
{
    generationFolders_ = std::move(folders);
    runsFirst_ = runsFirst;
    WaitForPruning();
    // Dead batches' new generations hold second names of the lists.
    if (!HasRecord(recordFolders_))
        for (const std::string &folder : generationFolders_)
            RemoveGenerationLeftovers(folder);
}

// What the batch replaces, to keep; whether any of it changes (a batch
// that writes the bytes already there replaces nothing worth keeping).
bool FileBatch::Replaced(std::vector<Kept> &kept) const
{
    bool changed = false;
    for (const auto &file : pending_) {
        const bool here = file->examined.exists;
        const std::string from = here ? file->examined.target : file->before.elsewhere;
        std::uint64_t size = 0;
        if (from.empty() || !disk::SizeOf(from, size)) {
            changed = true;
            continue;
        }
        kept.push_back({NameOf(file->path), from, size, file->writeOver || !here});
        changed = changed || !here || size != file->size;
    }
    // The bytes are read only where the sizes match.
    if (!changed)
        for (std::size_t i = 0; i < pending_.size() && !changed; ++i)
            changed = !(pending_[i]->before.unchanged && pending_[i]->examined.asSeen) &&
                      !disk::SameBytes(pending_[i]->written, kept[i].from);
    return changed && !kept.empty();
}

bool FileBatch::MakeGeneration(Generation &generation)
{
    std::vector<Kept> kept;
    if (generationFolders_.empty() || !Replaced(kept))
        return false;
    Marks marks{runsFirst_, false};
    for (const auto &file : pending_) {
        marks.unseen = marks.unseen || !(file->before.seen && file->examined.asSeen);
        if (file->before.seen && file->examined.exists && !file->examined.asSeen)
            changedElsewhere_.push_back(file->path);
    }
    // The first place that takes it: a folder beside the lists may take
    // no new files, or no path as long as a generation's.
    std::string failedPath = generationFolders_.back();
    int failed = disk::kAccessDenied;
    for (const std::string &place : generationFolders_) {
        if (!disk::CanCreateIn(place) && (disk::Exists(place) || disk::MakeFolders(place) != 0))
            continue;
        const std::vector<std::string> names = batch::GenerationsIn(place, FileNames());
        if (const std::string same = SameKept(place, names, kept); !same.empty()) {
            // The first stays for good, the newest is the newest; another
            // becomes the newest, so that older ones go first.
            if (IsFirstGeneration(same) || same == names.back())
                return false;
            generation = {place, NewGenerationName(names, marks), {}, InFolder(place, same)};
            return true;
        }
        generation = {place, NewGenerationName(names, marks), {}, {}};
        if ((failed = MakeGenerationIn(place, kept, generation.name, generation.temporary, failedPath)) == 0)
            return true;
        generation = {};
    }
    ThrowCannotCreate(failedPath, failed);
}

// What dead batches left, so that it never fills the disk; a record naming
// any of it was followed first.
void FileBatch::RemoveDeadLeftovers(Pending &file) const
{
    const disk::Examined &examined = file.examined;
    const std::string folder = FolderOf(examined.target), name = NameOf(examined.target);
    RemoveLeftovers(folder, name);
    RemoveLeftovers(folder, name + ".bak");
    for (const std::string &place : recordFolders_)
        RemoveLeftovers(place, std::string(RecordName()));
    // Links a dead batch left to the file counted as its other names.
    if (examined.mustWriteOver)
        file.examined = disk::Examine(file.path);
}

// A file that shares its bytes with a generation's (linked by a tool that
// merges identical files, or by hand) would change that generation too if
// written over: the generation's file becomes a copy of its own first.
void FileBatch::SeparateGenerations(Pending &file) const
{
    if (!file.examined.mustWriteOver)
        return;
    const std::string name = NameOf(file.examined.target);
    bool separated = false;
    for (const std::string &place : generationFolders_)
        for (const std::string &generation : disk::FolderEntries(place, true)) {
            const std::string kept = InFolder(InFolder(place, generation), name);
            if (!IsGenerationName(generation) || disk::IdentityOf(kept) != file.examined.identity)
                continue;
            const std::string copy = TemporaryName(kept);
            TellWatcher(SaveStep::Kind::Copy, kept, copy);
            int error = disk::LinkOrCopy(kept, copy, true);
            if (error == 0) {
                TellWatcher(SaveStep::Kind::Rename, copy, kept);
                error = disk::Rename(copy, kept);
            }
            if (error != 0) {
                disk::Remove(copy);
                ThrowCannotCreate(kept, error);
            }
            TellWatcher(SaveStep::Kind::FlushFolder, FolderOf(kept));
            disk::FlushFolder(FolderOf(kept));
            separated = true;
        }
    if (separated) {
        file.examined = disk::Examine(file.path);
        file.examined.backUp = file.examined.backUp && file.examined.besideWritable;
    }
}

// The new file: beside the file where new files can be made there; else (a
// folder the user may not write) in the record's folder, to be written over.
void FileBatch::CreateWritten(Pending &file, bool recorded) const
{
    const disk::Examined &examined = file.examined;
    std::string besideIt = examined.target;
    file.writeOver = examined.mustWriteOver || !examined.besideWritable;
    if (!examined.besideWritable) {
        const std::string *place = RecordPlace(recordFolders_);
        if (!place)
            ThrowCannotCreate(file.path, disk::kAccessDenied);
        besideIt = InFolder(*place, NameOf(examined.target));
        if (!recorded)
            RemoveLeftovers(*place, NameOf(examined.target));
    }
    int error = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        file.written = TemporaryName(besideIt);
        TellWatcher(SaveStep::Kind::Create, file.written);
        if ((error = disk::CreateNew(file.written, examined.exists, file.file)) != disk::kNameTaken)
            break;
    }
    if (error != 0) {
        file.written.clear();
        ThrowCannotCreate(file.path, error);
    }
}

// Written in pieces from where the bytes are kept, so that no second copy
// of a large list is ever held in memory.
void FileBatch::WriteNew(Pending &file, const FillText &fill)
{
    const std::unique_ptr<char[]> scratch(new char[kPieceSize]);
    for (std::string_view piece; !(piece = fill(scratch.get(), kPieceSize)).empty(); file.size += piece.size()) {
        TellWatcher(SaveStep::Kind::Write, file.written, {}, piece);
        if (const int failed = disk::WriteAll(file.file, piece))
            ThrowCannotWrite(file.path, failed);
    }
    TellWatcher(SaveStep::Kind::FlushFile, file.written);
    if (const int failed = disk::FlushFile(file.file))
        ThrowCannotWrite(file.path, failed);
    // Whatever would stop the file being written over is found now, while
    // nothing has changed.
    if (file.writeOver)
        if (const int failed = disk::CheckWriteOver(file.examined.target, file.size))
            ThrowCannotCreate(file.path, failed);
}

void FileBatch::Add(const std::string &path, const FillText &fill, const Before &before)
{
    auto added = std::make_unique<Pending>();
    Pending &file = *added;
    file.path = path;
    file.before = before;
    file.examined = disk::Examine(path);
    // No backup can be kept beside a file in a folder that takes no files.
    file.examined.backUp = file.examined.backUp && file.examined.besideWritable;
    for (const auto &other : pending_)
        if (other->examined.target == file.examined.target ||
            (file.examined.exists && other->examined.identity == file.examined.identity))
            throw EFCreateError(CreateErrorMessage(path, SameFileReason(other->path)));
    const bool recorded = HasRecord(recordFolders_);
    if (!recorded)
        RemoveDeadLeftovers(file);
    SeparateGenerations(file);
    CreateWritten(file, recorded);
    pending_.push_back(std::move(added));
    if (file.examined.exists && !file.writeOver)
        file.writeOver = !disk::TakeTraits(file.file, file.examined);
    WriteNew(file, fill);
}

// The backups first, under new names: a second name of the file, or a copy
// of one to be written over.
void FileBatch::KeepBackups(std::vector<Move> &moves, std::set<std::string> &folders,
                            std::vector<std::string> &made) const
{
    for (const auto &file : pending_) {
        if (!file->examined.backUp)
            continue;
        const std::string backup = file->examined.target + ".bak";
        int error = 0;
        std::string temporary;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            temporary = TemporaryName(backup);
            TellWatcher(file->writeOver ? SaveStep::Kind::Copy : SaveStep::Kind::Link, file->examined.target,
                        temporary);
            error = disk::LinkOrCopy(file->examined.target, temporary, file->writeOver);
            if (error != disk::kNameTaken)
                break;
        }
        if (error != 0)
            ThrowCannotCreate(backup, error);
        made.push_back(temporary);
        moves.push_back({Move::How::Backup, temporary, backup, {}, {}});
        folders.insert(FolderOf(backup));
    }
}

// The files replaced, together under a new name.
void FileBatch::PlanGeneration(Generation &generation, std::vector<Move> &moves, std::set<std::string> &folders)
{
    if (!MakeGeneration(generation))
        return;
    const bool fresh = generation.renamed.empty();
    moves.push_back({Move::How::Generation,
                     fresh ? generation.temporary : generation.renamed,
                     InFolder(generation.folder, generation.name),
                     {},
                     {}});
    if (fresh)
        folders.insert(generation.temporary);
    folders.insert(generation.folder);
}

void FileBatch::Commit()
{
    std::vector<Move> moves;
    std::set<std::string> folders;
    std::vector<std::string> made; // removed if the batch stops before its record
    Generation generation;
    struct RemoveMade {
        std::vector<std::string> &made;
        std::string &generation;
        ~RemoveMade()
        {
            for (const std::string &path : made)
                disk::Remove(path);
            if (!generation.empty())
                RemoveGeneration(generation);
        }
    } removeMade{made, generation.temporary};

    KeepBackups(moves, folders, made);
    PlanGeneration(generation, moves, folders);
    for (const auto &file : pending_) {
        moves.push_back({file->writeOver ? Move::How::WriteOver : Move::How::Replace,
                         file->written,
                         file->examined.target,
                         {},
                         {}});
        folders.insert(FolderOf(file->written));
    }
    // The new files' names are on disk before a record names them.
    Unflushed unflushed;
    FlushFolders(folders, unflushed);

    const std::string *place = RecordPlace(recordFolders_);
    if (!place)
        ThrowCannotCreate(RecordPath(recordFolders_.front()), disk::kAccessDenied);
    const std::string record = RecordPath(*place);
    WriteRecord(record, moves, made);
    made.clear();                 // from here on they are the batch's, whatever happens
    generation.temporary.clear(); // the record's now
    FlushFolders({*place}, unflushed);

    // The record now names every new file: Apply, or else Recover, removes them.
    for (auto &file : pending_) {
        file->file.Close(); // its time of last write is settled
        file->written.clear();
    }
    std::string about;
    if (const int error = Apply(record, moves, about, unflushed)) {
        if (about == record)
            ThrowCannotCreate(about, error);
        ThrowCannotWrite(about, error);
    }
    Done(generation, unflushed);
}

// The files are in place: what the batch remembers of them, and the
// thinning that follows.
void FileBatch::Done(const Generation &generation, const Unflushed &unflushed)
{
    for (const auto &file : pending_)
        disk::RememberWritten(file->examined.target);
    if (!generation.folder.empty()) {
        keptIn_ = InFolder(generation.folder, generation.name);
        // The save is done once its files are in place: the thinning
        // follows under the lock of the lists' folder, as the program's
        // saves take it.
        PruneLater(FolderOf(pending_.front()->path), generation.folder, FileNames(), recordFolders_, Now());
    } else {
        changedElsewhere_.clear();
    }
    pending_.clear();
    if (unflushed.error != 0)
        throw EWriteError(FlushErrorMessage(unflushed.folder, SystemErrorText(unflushed.error)));
}

void FileBatch::FinishPruning()
{
    WaitForPruning();
}

bool FileBatch::HasRecord(const std::vector<std::string> &recordFolders)
{
    return std::any_of(recordFolders.begin(), recordFolders.end(),
                       [](const std::string &folder) { return disk::Exists(RecordPath(folder)); });
}

std::vector<FileBatch::KeptGeneration> FileBatch::GenerationsIn(const std::string &folder,
                                                                const std::vector<std::string> &files)
{
    std::vector<KeptGeneration> kept;
    for (const std::string &name : batch::GenerationsIn(folder, files)) {
        GenerationName parsed;
        ParseGenerationName(name, parsed);
        kept.push_back({name, LocalTimeAs(parsed.stamp, TimeStyle::Reading)});
    }
    return kept;
}

bool FileBatch::Recover(const std::vector<std::string> &recordFolders, const std::vector<std::string> &paths,
                        const std::vector<std::string> &generationFolders, std::string *setAside)
{
    bool found = false;
    for (const std::string &folder : recordFolders)
        if (const std::string record = RecordPath(folder); disk::Exists(record)) {
            found = true;
            Follow(record, paths, recordFolders, generationFolders, setAside);
        }
    return found;
}

} // namespace marvolin
