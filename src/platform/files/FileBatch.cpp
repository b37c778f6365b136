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
    enum class How { Backup, WriteOver, Replace };
    How how;
    std::string from, to;
};

constexpr std::string_view kHowNames[] = {"backup", "writeover", "replace"};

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
// them or its backup, from a new file of that name.
bool IsOurs(const Move &move, const std::vector<std::string> &targets, const std::vector<std::string> &recordFolders)
{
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

    ~Pending()
    {
        file.Close();
        if (!written.empty())
            disk::Remove(written);
    }
};

FileBatch::FileBatch(std::vector<std::string> recordFolders) : recordFolders_(std::move(recordFolders)) {}
FileBatch::~FileBatch() = default;

void FileBatch::Add(const std::string &path, const FillText &fill)
{
    auto added = std::make_unique<Pending>();
    Pending &file = *added;
    file.path = path;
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
    struct RemoveMade {
        std::vector<std::string> &made;
        ~RemoveMade()
        {
            for (const std::string &path : made)
                disk::Remove(path);
        }
    } removeMade{made};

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
        made.clear(); // from here on they are the batch's, whatever happens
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
                        std::string *setAside)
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
        const char *unused = !ParseRecord(text, moves) ? kDamagedRecord
                             : !std::all_of(moves.begin(), moves.end(),
                                            [&](const Move &move) { return IsOurs(move, targets, recordFolders); })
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
