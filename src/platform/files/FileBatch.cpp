// Saving a batch of files as one, the same on every platform: new files
// written and flushed, then a commit record, then the steps it names.
#include "files/FileBatch.h"

#include "Disk.h"
#include "files/FileMessages.h"
#include "Leftovers.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/SaveSteps.h"
#include "files/SystemError.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <set>
#include <utility>

namespace marvolin {

namespace {

// Attempts at a fresh temporary name before giving up.
constexpr int kNameAttempts = 100;
constexpr std::string_view kRecordName = "marvolin-save.commit";
constexpr std::string_view kRecordHeading = "Marvolin commit record 1\n";
constexpr std::string_view kRecordEnd = "end\n";
// The generations kept besides the first.
constexpr std::size_t kNewestGenerations = 10;
constexpr std::string_view kFirstMark = "_first";

std::function<void(const SaveStep &)> &Watcher()
{
    static std::function<void(const SaveStep &)> watcher;
    return watcher;
}

void Tell(SaveStep::Kind kind, std::string_view path, std::string_view other = {}, std::string_view bytes = {})
{
    if (Watcher())
        Watcher()(SaveStep{kind, path, other, bytes});
}

std::string RecordPath(const std::string &folder)
{
    return folder + kPathSeparators[0] + std::string(kRecordName);
}

// The first of the record's folders where files can be made, made if need
// be; nothing when there is none.
const std::string *RecordPlace(const std::vector<std::string> &recordFolders)
{
    for (const std::string &folder : recordFolders)
        if (disk::CanCreateIn(folder) || (!disk::Exists(folder) && disk::MakeFolders(folder) == 0))
            return &folder;
    return nullptr;
}

// One step of a commit: what the record names.
struct Move {
    enum class How { Backup, WriteOver, Replace, Generation };
    How how;
    std::string from, to;
};

constexpr std::string_view kHowNames[] = {"backup", "writeover", "replace", "generation"};

std::string RecordText(const std::vector<Move> &moves)
{
    std::string text(kRecordHeading);
    const auto field = [&text](const std::string &path) {
        text.append(" ").append(std::to_string(path.size())).append(":").append(path);
    };
    for (const Move &move : moves) {
        text.append(kHowNames[static_cast<int>(move.how)]);
        field(move.from);
        field(move.to);
        text.append("\n");
    }
    return text.append(kRecordEnd);
}

// The moves of a whole record; false for anything else (a record is put in
// place whole, so that is a record of something else).
bool ParseRecord(std::string_view text, std::vector<Move> &moves)
{
    if (!text.starts_with(kRecordHeading) || !text.ends_with(kRecordEnd))
        return false;
    text.remove_prefix(kRecordHeading.size());
    text.remove_suffix(kRecordEnd.size());
    const auto field = [&text](std::string &path) {
        std::size_t size = 0;
        if (!text.starts_with(' '))
            return false;
        const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), size);
        if (error != std::errc() || end == text.data() + text.size() || *end != ':')
            return false;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
        if (size > text.size())
            return false;
        path.assign(text.substr(0, size));
        text.remove_prefix(size);
        return true;
    };
    while (!text.empty()) {
        const auto how = std::find_if(std::begin(kHowNames), std::end(kHowNames),
                                      [&](std::string_view name) { return text.starts_with(name); });
        if (how == std::end(kHowNames))
            return false;
        text.remove_prefix(how->size());
        Move move{static_cast<Move::How>(how - std::begin(kHowNames)), {}, {}};
        if (!field(move.from) || !field(move.to) || !text.starts_with('\n'))
            return false;
        text.remove_prefix(1);
        moves.push_back(std::move(move));
    }
    return true;
}

void Throw(bool create, const std::string &path, int error)
{
    if (create)
        throw EFCreateError(CreateErrorMessage(path, SystemErrorText(error)));
    throw EWriteError(WriteErrorMessage(path, error == disk::kShortWrite ? std::string() : SystemErrorText(error)));
}

// A folder that cannot be flushed (one the user may not read) does not
// stop the batch, which is whole across a kill all the same: the first
// such failure is said once the batch is done.
struct Unflushed {
    std::string folder;
    int error = 0;
};

void FlushFolders(const std::set<std::string> &folders, Unflushed &unflushed)
{
    for (const std::string &folder : folders) {
        Tell(SaveStep::Kind::FlushFolder, folder);
        if (const int error = disk::FlushFolder(folder); error != 0 && unflushed.error == 0)
            unflushed = {folder, error};
    }
}

std::string InFolder(const std::string &folder, const std::string &name)
{
    return folder + kPathSeparators[0] + name;
}

// Whether a folder's name is a generation's: the local date and time
// ("2027-01-02_07-48-35"), then "_2", "_3"... for another of the same
// second, and "_first" for the first one kept.
bool IsGenerationName(std::string_view name)
{
    constexpr std::string_view kStamp = "0000-00-00_00-00-00";
    if (name.size() < kStamp.size())
        return false;
    for (std::size_t i = 0; i < kStamp.size(); ++i)
        if (kStamp[i] == '0' ? name[i] < '0' || name[i] > '9' : name[i] != kStamp[i])
            return false;
    name.remove_prefix(kStamp.size());
    if (name.ends_with(kFirstMark))
        name.remove_suffix(kFirstMark.size());
    return name.empty() ||
           (name.size() > 1 && name[0] == '_' && name.find_first_not_of("0123456789", 1) == std::string_view::npos);
}

// A generation made under its new name by a save stopped before its record.
bool IsGenerationLeftover(const std::string &name)
{
    const std::string stem = name.substr(0, name.find('.'));
    return IsGenerationName(stem) && IsTemporaryOf(name, stem);
}

// Where a generation's name sorts: by its time, then in a second, the
// first ever, the one without a number, then by number.
std::pair<std::string, std::size_t> GenerationOrder(const std::string &name)
{
    constexpr std::size_t kStampSize = 19;
    std::size_t number = 1;
    if (name.ends_with(kFirstMark))
        number = 0;
    else if (name.size() > kStampSize)
        std::from_chars(name.data() + kStampSize + 1, name.data() + name.size(), number);
    return {name.substr(0, kStampSize), number};
}

// The generations in a folder, oldest first: by date and time, then in a
// second, the first ever, the one without a number, then by number.
std::vector<std::string> GenerationsIn(const std::string &folder)
{
    std::vector<std::string> names = disk::FolderEntries(folder, true);
    std::erase_if(names, [](const std::string &name) { return !IsGenerationName(name); });
    std::sort(names.begin(), names.end(), [](const std::string &one, const std::string &other) {
        return GenerationOrder(one) < GenerationOrder(other);
    });
    return names;
}

// A name for a new generation in `folder`: now, numbered after any other
// of the same second, so that it sorts as the newest.
std::string NewGenerationName(const std::string &folder, bool first)
{
    const std::string stamp = disk::LocalTimeName();
    std::size_t last = 0; // "_first" counts as 0, the bare time as 1
    bool taken = false;
    for (const std::string &name : GenerationsIn(folder))
        if (name.starts_with(stamp)) {
            taken = true;
            last = std::max(last, GenerationOrder(name).second);
        }
    if (!taken)
        return first ? stamp + std::string(kFirstMark) : stamp;
    return stamp + "_" + std::to_string(last + 1);
}

// A generation's files, then its folder.
int RemoveGeneration(const std::string &folder)
{
    for (const std::string &name : disk::FolderEntries(folder, false)) {
        Tell(SaveStep::Kind::Remove, InFolder(folder, name));
        if (const int error = disk::Remove(InFolder(folder, name)))
            return error;
    }
    Tell(SaveStep::Kind::RemoveFolder, folder);
    return disk::RemoveFolder(folder);
}

// The first generation and the newest others stay. One to go is renamed
// away whole before its files go, so that none is ever seen in part.
void PruneGenerations(const std::string &folder)
{
    std::vector<std::string> names = GenerationsIn(folder);
    const auto first =
        std::find_if(names.begin(), names.end(), [](const std::string &name) { return name.ends_with(kFirstMark); });
    names.erase(first != names.end() ? first : names.begin()); // without a first, the oldest stands for it
    if (names.size() <= kNewestGenerations)
        return;
    names.resize(names.size() - kNewestGenerations);
    std::vector<std::string> going;
    for (const std::string &name : names) {
        const std::string temporary = TemporaryName(InFolder(folder, name));
        Tell(SaveStep::Kind::RenameFolder, InFolder(folder, name), temporary);
        if (disk::RenameFolder(InFolder(folder, name), temporary) == 0)
            going.push_back(temporary);
    }
    Tell(SaveStep::Kind::FlushFolder, folder);
    if (disk::FlushFolder(folder) != 0)
        return; // they go with the next save's leftovers
    for (const std::string &temporary : going)
        RemoveGeneration(temporary);
}

// Takes the record's steps in order, each only if it is still to be taken
// (its new file is still there), so that a batch stopped anywhere after its
// record ends the same way. The record goes once all are on disk, then the
// new files written over from. Returns 0 or the error, with the path it
// was about.
int Apply(const std::string &record, const std::vector<Move> &moves, std::string &about, Unflushed &unflushed)
{
    std::set<std::string> folders;
    for (const Move &move : moves) {
        about = move.to;
        if (!disk::Exists(move.from))
            continue; // taken before the stop
        int error = 0;
        switch (move.how) {
        case Move::How::Backup:
            Tell(SaveStep::Kind::Rename, move.from, move.to);
            error = disk::Rename(move.from, move.to);
            // Renaming a link over another link of the same file does
            // nothing, as when a stopped batch left the backup a link.
            if (error == 0 && disk::Exists(move.from)) {
                Tell(SaveStep::Kind::Remove, move.from);
                error = disk::Remove(move.from);
            }
            break;
        case Move::How::WriteOver:
            Tell(SaveStep::Kind::WriteOver, move.from, move.to);
            error = disk::WriteOver(move.from, move.to);
            break;
        case Move::How::Replace:
            Tell(SaveStep::Kind::Replace, move.from, move.to);
            error = disk::Replace(move.from, move.to);
            break;
        case Move::How::Generation:
            Tell(SaveStep::Kind::RenameFolder, move.from, move.to);
            error = disk::RenameFolder(move.from, move.to);
            break;
        }
        if (error != 0)
            return error;
        folders.insert(FolderOf(move.to));
    }
    about = record;
    FlushFolders(folders, unflushed);
    // Every step is on disk now (a file written over was flushed in place):
    // the record's removal need not be. Should it be lost, the next start
    // finds the record and every step already taken.
    Tell(SaveStep::Kind::Remove, record);
    if (const int error = disk::Remove(record))
        return error;
    for (const Move &move : moves)
        if (move.how == Move::How::WriteOver && disk::Exists(move.from)) {
            Tell(SaveStep::Kind::Remove, move.from);
            disk::Remove(move.from);
        }
    return 0;
}

// Whether a record's move is one a batch of these files makes: to one of
// them or its backup, from a new file of that name, or a generation's from
// its new name.
bool IsOurs(const Move &move, const std::vector<std::string> &targets, const std::vector<std::string> &recordFolders,
            const std::vector<std::string> &generationFolders)
{
    if (move.how == Move::How::Generation) {
        const std::string folder = FolderOf(move.to);
        const std::string from = NameOf(move.from);
        const bool keptAgain = IsGenerationName(from) && !from.ends_with(kFirstMark);
        return FolderOf(move.from) == folder && IsGenerationName(NameOf(move.to)) &&
               (IsTemporaryOf(from, NameOf(move.to)) || keptAgain) &&
               std::find(generationFolders.begin(), generationFolders.end(), folder) != generationFolders.end();
    }
    const bool backup = move.how == Move::How::Backup;
    const auto target =
        std::find(targets.begin(), targets.end(), backup ? move.to.substr(0, move.to.size() - 4) : move.to);
    if (target == targets.end() || (backup && !move.to.ends_with(".bak")))
        return false;
    const std::string fromFolder = FolderOf(move.from);
    const bool besideIt = fromFolder == FolderOf(move.to);
    const bool inRecordFolder =
        move.how == Move::How::WriteOver &&
        std::find(recordFolders.begin(), recordFolders.end(), fromFolder) != recordFolders.end();
    return (besideIt || inRecordFolder) && IsTemporaryOf(NameOf(move.from), NameOf(move.to));
}

} // namespace

void WatchSaveSteps(std::function<void(const SaveStep &)> watcher)
{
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

void FileBatch::KeepGeneration(std::vector<std::string> folders)
{
    generationFolders_ = std::move(folders);
    // Dead batches' new generations hold second names of the lists.
    if (!HasRecord(recordFolders_))
        for (const std::string &folder : generationFolders_)
            for (const std::string &name : disk::FolderEntries(folder, true))
                if (IsGenerationLeftover(name))
                    RemoveGeneration(InFolder(folder, name));
}

bool FileBatch::MakeGeneration(Generation &generation)
{
    if (generationFolders_.empty())
        return false;
    struct Kept {
        std::string name, from;
        std::uint64_t size;
        bool copy; // a file written over, or one elsewhere
    };
    std::vector<Kept> kept;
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
    // A batch that writes the bytes already there replaces nothing worth a
    // generation; the bytes are read only where the sizes match.
    if (!changed)
        for (std::size_t i = 0; i < pending_.size() && !changed; ++i)
            changed = !(pending_[i]->before.unchanged && pending_[i]->examined.asSeen) &&
                      !disk::SameBytes(pending_[i]->written, kept[i].from);
    if (kept.empty() || !changed)
        return false;

    // The first place that takes it: a folder beside the lists may take
    // no new files, or no path as long as a generation's.
    std::string failedPath = generationFolders_.back();
    int failed = disk::kAccessDenied;
    for (const std::string &place : generationFolders_) {
        if (!disk::CanCreateIn(place) && (disk::Exists(place) || disk::MakeFolders(place) != 0))
            continue;
        const std::vector<std::string> names = GenerationsIn(place);
        // The same files kept already.
        for (const std::string &name : names) {
            const std::string folder = InFolder(place, name);
            const std::vector<std::string> files = disk::FolderEntries(folder, false);
            const auto sameSize = [&](const Kept &one) {
                std::uint64_t size = 0;
                return std::find(files.begin(), files.end(), one.name) != files.end() &&
                       disk::SizeOf(InFolder(folder, one.name), size) && size == one.size;
            };
            if (files.size() != kept.size() || !std::all_of(kept.begin(), kept.end(), sameSize) ||
                !std::all_of(kept.begin(), kept.end(),
                             [&](const Kept &one) { return disk::SameBytes(InFolder(folder, one.name), one.from); }))
                continue;
            // The first stays for good, the newest is the newest; another
            // becomes the newest, so that older ones go first.
            if (name.ends_with(kFirstMark) || name == names.back())
                return false;
            generation = {place, NewGenerationName(place, false), {}, folder};
            return true;
        }

        const std::string name = NewGenerationName(place, names.empty());
        const std::string final = InFolder(place, name);
        int error = 0;
        std::string temporary;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            temporary = TemporaryName(final);
            Tell(SaveStep::Kind::CreateFolder, temporary);
            if ((error = disk::MakeFolder(temporary)) != disk::kNameTaken)
                break;
        }
        failedPath = final;
        if ((failed = error) != 0)
            continue;
        generation = {place, name, temporary, {}};
        for (const Kept &one : kept) {
            const std::string to = InFolder(temporary, one.name);
            Tell(one.copy ? SaveStep::Kind::Copy : SaveStep::Kind::Link, one.from, to);
            if ((failed = disk::LinkOrCopy(one.from, to, one.copy)) != 0) {
                failedPath = InFolder(final, one.name);
                break;
            }
        }
        if (failed == 0)
            return true;
        RemoveGeneration(temporary);
        generation = {};
    }
    Throw(true, failedPath, failed);
    return false;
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
    const disk::Examined &examined = file.examined;
    for (const auto &other : pending_)
        if (other->examined.target == examined.target ||
            (examined.exists && other->examined.identity == examined.identity))
            throw EFCreateError(CreateErrorMessage(path, SameFileReason(other->path)));
    // What dead batches left, so that it never fills the disk; a record
    // naming any of it was followed first.
    const std::string folder = FolderOf(examined.target), name = NameOf(examined.target);
    const bool recorded = HasRecord(recordFolders_);
    if (!recorded) {
        RemoveLeftovers(folder, name);
        RemoveLeftovers(folder, name + ".bak");
        for (const std::string &place : recordFolders_)
            RemoveLeftovers(place, std::string(kRecordName));
        // Links a dead batch left to the file counted as its other names.
        if (examined.mustWriteOver)
            file.examined = disk::Examine(path);
    }

    // Beside the file where new files can be made there; else (a folder
    // the user may not write) in the record's folder, to be written over.
    std::string besideIt = examined.target;
    file.writeOver = examined.mustWriteOver || !examined.besideWritable;
    if (!examined.besideWritable) {
        const std::string *place = RecordPlace(recordFolders_);
        if (!place)
            Throw(true, path, disk::kAccessDenied);
        besideIt = *place + kPathSeparators[0] + name;
        if (!recorded)
            RemoveLeftovers(*place, name);
    }
    int error = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        file.written = TemporaryName(besideIt);
        Tell(SaveStep::Kind::Create, file.written);
        if ((error = disk::CreateNew(file.written, examined.exists, file.file)) != disk::kNameTaken)
            break;
    }
    if (error != 0) {
        file.written.clear();
        Throw(true, path, error);
    }
    pending_.push_back(std::move(added));
    if (examined.exists && !file.writeOver)
        file.writeOver = !disk::TakeTraits(file.file, examined);

    // Written in pieces from where the bytes are kept, so that no second
    // copy of a large list is ever held in memory.
    const std::unique_ptr<char[]> scratch(new char[kPieceSize]);
    for (std::string_view piece; !(piece = fill(scratch.get(), kPieceSize)).empty(); file.size += piece.size()) {
        Tell(SaveStep::Kind::Write, file.written, {}, piece);
        if (const int failed = disk::WriteAll(file.file, piece))
            Throw(false, path, failed);
    }
    Tell(SaveStep::Kind::FlushFile, file.written);
    if (const int failed = disk::FlushFile(file.file))
        Throw(false, path, failed);
    // Whatever would stop the file being written over is found now, while
    // nothing has changed.
    if (file.writeOver)
        if (const int failed = disk::CheckWriteOver(examined.target, file.size))
            Throw(true, path, failed);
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

    // The backups first, under new names: a second name of the file, or a
    // copy of one to be written over.
    for (const auto &file : pending_) {
        if (!file->examined.backUp)
            continue;
        const std::string backup = file->examined.target + ".bak";
        int error = 0;
        std::string temporary;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            temporary = TemporaryName(backup);
            Tell(file->writeOver ? SaveStep::Kind::Copy : SaveStep::Kind::Link, file->examined.target, temporary);
            error = disk::LinkOrCopy(file->examined.target, temporary, file->writeOver);
            if (error != disk::kNameTaken)
                break;
        }
        if (error != 0)
            Throw(true, backup, error);
        made.push_back(temporary);
        moves.push_back({Move::How::Backup, temporary, backup});
        folders.insert(FolderOf(backup));
    }
    // The files replaced, together under a new name.
    if (MakeGeneration(generation)) {
        const bool fresh = generation.renamed.empty();
        moves.push_back({Move::How::Generation, fresh ? generation.temporary : generation.renamed,
                         InFolder(generation.folder, generation.name)});
        if (fresh)
            folders.insert(generation.temporary);
        folders.insert(generation.folder);
    }
    for (const auto &file : pending_) {
        moves.push_back(
            {file->writeOver ? Move::How::WriteOver : Move::How::Replace, file->written, file->examined.target});
        folders.insert(FolderOf(file->written));
    }
    // The new files' names are on disk before a record names them.
    Unflushed unflushed;
    FlushFolders(folders, unflushed);

    // The record: written whole under a new name, flushed, then renamed
    // into place and its folder flushed. That is the instant of the commit.
    const std::string *place = RecordPlace(recordFolders_);
    if (!place)
        Throw(true, RecordPath(recordFolders_.front()), disk::kAccessDenied);
    const std::string record = RecordPath(*place);
    {
        std::string temporary;
        disk::OpenFile file;
        int error = 0;
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            temporary = TemporaryName(record);
            Tell(SaveStep::Kind::Create, temporary);
            if ((error = disk::CreateNew(temporary, false, file)) != disk::kNameTaken)
                break;
        }
        if (error != 0)
            Throw(true, record, error);
        made.push_back(temporary);
        const std::string text = RecordText(moves);
        Tell(SaveStep::Kind::Write, temporary, {}, text);
        if ((error = disk::WriteAll(file, text)) == 0) {
            Tell(SaveStep::Kind::FlushFile, temporary);
            error = disk::FlushFile(file);
        }
        file.Close();
        if (error == 0) {
            Tell(SaveStep::Kind::Rename, temporary, record);
            error = disk::Rename(temporary, record);
        }
        if (error != 0)
            Throw(false, record, error);
        made.clear();                 // from here on they are the batch's, whatever happens
        generation.temporary.clear(); // the record's now
        FlushFolders({*place}, unflushed);
    }

    // The record now names every new file: Apply, or else Recover, removes them.
    for (auto &file : pending_) {
        file->file.Close(); // its time of last write is settled
        file->written.clear();
    }
    std::string about;
    if (const int error = Apply(record, moves, about, unflushed))
        Throw(about == record, about, error);
    for (const auto &file : pending_)
        disk::RememberWritten(file->examined.target);
    pending_.clear();
    if (!generation.folder.empty())
        PruneGenerations(generation.folder);
    if (unflushed.error != 0)
        throw EWriteError(FlushErrorMessage(unflushed.folder, SystemErrorText(unflushed.error)));
}

namespace {
// Keeps a record that cannot be followed under a name of its own, dated,
// beside it: for whoever wants to see what it said, and out of the way of
// every later save. (Its batch's steps were never taken: a record is whole
// on disk before the first.)
void SetAside(const std::string &record, const char *reason, std::string *said)
{
    char date[32] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm *local = std::localtime(&now))
        std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", local);
    std::string keptAs = record + ".set-aside-" + date;
    for (int taken = 2; disk::Exists(keptAs) && taken < kNameAttempts; ++taken)
        keptAs = record + ".set-aside-" + date + "-" + std::to_string(taken);
    Tell(SaveStep::Kind::Rename, record, keptAs);
    if (const int error = disk::Rename(record, keptAs))
        throw EFOpenError(
            OpenErrorMessage(record, std::string(reason) + "; it cannot be set aside: " + SystemErrorText(error)));
    const std::string message = SetAsideMessage(record, keptAs, reason);
    if (!said)
        throw EFOpenError(message);
    *said += (said->empty() ? "" : "\n") + message;
}
} // namespace

bool FileBatch::HasRecord(const std::vector<std::string> &recordFolders)
{
    return std::any_of(recordFolders.begin(), recordFolders.end(),
                       [](const std::string &folder) { return disk::Exists(RecordPath(folder)); });
}

bool FileBatch::Recover(const std::vector<std::string> &recordFolders, const std::vector<std::string> &paths,
                        const std::vector<std::string> &generationFolders, std::string *setAside)
{
    bool found = false;
    for (const std::string &folder : recordFolders) {
        const std::string record = RecordPath(folder);
        std::string text;
        if (!disk::Exists(record))
            continue;
        found = true;
        if (const int error = disk::ReadSmall(record, text))
            throw EFOpenError(OpenErrorMessage(record, SystemErrorText(error)));
        std::vector<std::string> targets;
        for (const std::string &path : paths)
            targets.push_back(disk::Examine(path).target);
        std::vector<Move> moves;
        const char *unused =
            !ParseRecord(text, moves) ? kDamagedRecord
            : !std::all_of(moves.begin(), moves.end(),
                           [&](const Move &move) { return IsOurs(move, targets, recordFolders, generationFolders); })
                ? kNotOurRecord
                : nullptr;
        if (unused) {
            SetAside(record, unused, setAside);
            continue;
        }
        std::string about;
        Unflushed unflushed;
        if (const int error = Apply(record, moves, about, unflushed))
            throw EFCreateError(CreateErrorMessage(about, SystemErrorText(error)));
    }
    return found;
}

} // namespace marvolin
