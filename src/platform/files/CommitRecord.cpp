// The commit record: its text, which records are followed, and following one.
#include "CommitRecord.h"

#include "Disk.h"
#include "Generations.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"
#include "Leftovers.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <iterator>

namespace marvolin::batch {

namespace {
constexpr std::string_view kRecordName = "marvolin-save.commit";
constexpr std::string_view kRecordHeading = "Marvolin commit record 1\n";
constexpr std::string_view kRecordEnd = "end\n";
} // namespace

std::string_view RecordName()
{
    return kRecordName;
}

std::string RecordPath(const std::string &folder)
{
    return InFolder(folder, std::string(kRecordName));
}

const std::string *RecordPlace(const std::vector<std::string> &recordFolders)
{
    for (const std::string &folder : recordFolders)
        if (disk::CanCreateIn(folder) || (!disk::Exists(folder) && disk::MakeFolders(folder) == 0))
            return &folder;
    return nullptr;
}

// The record: written whole under a new name, flushed, then renamed into
// place. That is the instant of the commit.
void WriteRecord(const std::string &record, const std::vector<Move> &moves, std::vector<std::string> &made)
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
}

namespace {
constexpr std::string_view kHowNames[] = {"backup", "writeover", "replace", "generation"};
} // namespace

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
        const bool keptAgain = IsGenerationName(from) && !IsFirstGeneration(from);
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

void Follow(const std::string &record, const std::vector<std::string> &paths,
            const std::vector<std::string> &recordFolders, const std::vector<std::string> &generationFolders,
            std::string *setAside)
{
    std::string text;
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
        return;
    }
    std::string about;
    Unflushed unflushed;
    if (const int error = Apply(record, moves, about, unflushed))
        throw EFCreateError(CreateErrorMessage(about, SystemErrorText(error)));
}

} // namespace marvolin::batch
