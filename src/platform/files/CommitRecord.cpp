// SPDX-License-Identifier: GPL-3.0-or-later
// The commit record: its text, which records are followed, and following one.
#include "CommitRecord.h"

#include "Disk.h"
#include "Generations.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/Clock.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"
#include "Leftovers.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace marvolin::batch {

namespace {
constexpr std::string_view kRecordName = "marvolin-save.commit";
constexpr std::string_view kRecordHeading = "Marvolin commit record 3\n";
// Earlier versions': their moves say nothing of their files' identity, the
// first's nothing of their sizes either.
constexpr std::string_view kSizesHeading = "Marvolin commit record 2\n";
constexpr std::string_view kFirstHeading = "Marvolin commit record 1\n";
// Larger than any record of two lists with the longest paths: anything
// larger is not read.
constexpr std::uint64_t kLargestRecord = 64 * 1024;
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
        TellWatcher(SaveStep::Kind::Create, temporary);
        if ((error = disk::CreateNew(temporary, false, file)) != disk::kNameTaken)
            break;
    }
    if (error != 0)
        ThrowCannotCreate(record, error);
    made.push_back(temporary);
    std::vector<Move> described = moves;
    for (Move &move : described) {
        std::uint64_t size = 0;
        if (move.how != Move::How::Generation && disk::SizeOf(move.from, size)) {
            move.size = std::to_string(size);
            move.identity = disk::IdentityOf(move.from);
        }
        // A list replaced or written over is the one file or the other
        // until its step is taken.
        if ((move.how == Move::How::Replace || move.how == Move::How::WriteOver) && disk::SizeOf(move.to, size)) {
            move.size += "/" + std::to_string(size);
            move.identity += "/" + disk::IdentityOf(move.to);
        }
    }
    const std::string text = RecordText(described);
    TellWatcher(SaveStep::Kind::Write, temporary, {}, text);
    if ((error = disk::WriteAll(file, text)) == 0) {
        TellWatcher(SaveStep::Kind::FlushFile, temporary);
        error = disk::FlushFile(file);
    }
    file.Close();
    if (error == 0) {
        TellWatcher(SaveStep::Kind::Rename, temporary, record);
        error = disk::Rename(temporary, record);
    }
    if (error != 0)
        ThrowCannotWrite(record, error);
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
        field(move.size);
        field(move.identity);
        text.append("\n");
    }
    return text.append(kRecordEnd);
}

// The moves of a whole record; false for anything else (a record is put in
// place whole, so that is a record of something else).
bool ParseRecord(std::string_view text, std::vector<Move> &moves)
{
    const bool first = text.starts_with(kFirstHeading), sizes = text.starts_with(kSizesHeading);
    if (!(first || sizes || text.starts_with(kRecordHeading)) || !text.ends_with(kRecordEnd))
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
        Move move{static_cast<Move::How>(how - std::begin(kHowNames)), {}, {}, {}, {}};
        if (!field(move.from) || !field(move.to) || (!first && !field(move.size)) ||
            (!first && !sizes && !field(move.identity)) || !text.starts_with('\n'))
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
            TellWatcher(SaveStep::Kind::Rename, move.from, move.to);
            error = disk::Rename(move.from, move.to);
            // Renaming a link over another link of the same file does
            // nothing, as when a stopped batch left the backup a link.
            if (error == 0 && disk::Exists(move.from)) {
                TellWatcher(SaveStep::Kind::Remove, move.from);
                error = disk::Remove(move.from);
            }
            break;
        case Move::How::WriteOver:
            TellWatcher(SaveStep::Kind::WriteOver, move.from, move.to);
            error = disk::WriteOver(move.from, move.to);
            break;
        case Move::How::Replace:
            TellWatcher(SaveStep::Kind::Replace, move.from, move.to);
            error = disk::Replace(move.from, move.to);
            break;
        case Move::How::Generation:
            TellWatcher(SaveStep::Kind::RenameFolder, move.from, move.to);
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
    TellWatcher(SaveStep::Kind::Remove, record);
    if (const int error = disk::Remove(record))
        return error;
    for (const Move &move : moves)
        if (move.how == Move::How::WriteOver && disk::Exists(move.from)) {
            TellWatcher(SaveStep::Kind::Remove, move.from);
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

std::string SetAsideMark()
{
    return LocalTimeAs(LocalTimeName(Now()), TimeStyle::Mark);
}

// Keeps a record that cannot be followed under a name of its own, dated,
// beside it: for whoever wants to see what it said, and out of the way of
// every later save. A second name first, never replacing another record
// set aside, then the record's own name goes.
void SetAside(const std::string &record, const std::string &why, std::string *said, std::string mark)
{
    if (mark.empty())
        mark = SetAsideMark();
    std::string keptAs;
    int error = disk::kNameTaken;
    for (int taken = 1; error == disk::kNameTaken && taken <= kNameAttempts; ++taken) {
        keptAs = record + ".set-aside-" + mark + (taken > 1 ? "-" + std::to_string(taken) : std::string());
        TellWatcher(SaveStep::Kind::Link, record, keptAs);
        error = disk::LinkOrCopy(record, keptAs, false);
    }
    if (error == 0) {
        TellWatcher(SaveStep::Kind::Remove, record);
        error = disk::Remove(record);
    }
    if (error != 0)
        throw EFOpenError(OpenErrorMessage(record, why + "; it cannot be set aside: " + SystemErrorText(error)));
    const std::string message = SetAsideMessage(record, keptAs, why);
    if (!said)
        throw ENotice(message);
    *said += (said->empty() ? "" : "\n") + message;
}

Parts PartsOf(const std::string &field)
{
    const std::size_t slash = field.find('/');
    if (slash == std::string::npos)
        return {field, {}, false};
    return {field.substr(0, slash), field.substr(slash + 1), true};
}

bool IsFile(const std::string &path, const std::string &size, const std::string &identity)
{
    std::uint64_t actual = 0;
    return disk::SizeOf(path, actual) && std::to_string(actual) == size &&
           (identity.empty() || disk::IdentityOf(path) == identity);
}

namespace {

// Whether a list still stands as its save found it or left it: written
// over in place it is the same file throughout; replaced, the file before
// or the new one.
bool ListAsItWas(const Move &move, const Parts &sizes, const Parts &files)
{
    const bool list = move.how == Move::How::Replace || move.how == Move::How::WriteOver;
    if (!list || !sizes.hasBefore)
        return true;
    const std::string &after = move.how == Move::How::WriteOver ? files.before : files.moved;
    return IsFile(move.to, sizes.before, files.before) || IsFile(move.to, sizes.moved, after);
}

// What keeps a parsed record from being followed, with the file it is
// about: each file only the user could have put there, each still the file
// its save wrote, of the size it wrote (one not there any more, moved by
// the record already, is found where it went). A list a person copied
// back or replaced, or a new file deleted or replaced, after the stop
// shows so.
const char *Unfollowable(const std::vector<Move> &moves, std::string &about)
{
    for (const Move &move : moves) {
        about = move.from;
        const bool there = disk::Exists(move.from);
        if (there && !disk::UsersAlone(move.from))
            return kForeignRecord;
        if (move.how == Move::How::Generation || move.size.empty())
            continue;
        const Parts sizes = PartsOf(move.size), files = PartsOf(move.identity);
        const bool listAsItWas = ListAsItWas(move, sizes, files);
        const bool same = there ? IsFile(move.from, sizes.moved, files.moved) && listAsItWas
                                : move.how != Move::How::WriteOver && IsFile(move.to, sizes.moved, files.moved);
        if (!same) {
            about = there && listAsItWas ? move.from : move.to;
            return kChangedSince;
        }
    }
    return nullptr;
}

// Keeps the new files of a save that cannot be finished under names of
// their own, out of the way of later saves' clean-up.
void KeepNewFiles(const std::vector<Move> &moves, const std::string &mark)
{
    for (const Move &move : moves)
        if ((move.how == Move::How::Replace || move.how == Move::How::WriteOver) && disk::Exists(move.from)) {
            const std::string keptAs = InFolder(FolderOf(move.from), NameOf(move.to) + ".stopped-save-" + mark);
            TellWatcher(SaveStep::Kind::Rename, move.from, keptAs);
            disk::Rename(move.from, keptAs);
        }
}

} // namespace

void Follow(const std::string &record, const std::vector<std::string> &paths,
            const std::vector<std::string> &recordFolders, const std::vector<std::string> &generationFolders,
            std::string *setAside)
{
    std::uint64_t size = 0;
    if (!disk::SizeOf(record, size) || size > kLargestRecord)
        return SetAside(record, kRecordTooLarge, setAside);
    if (!disk::UsersAlone(record))
        return SetAside(record, kForeignRecord, setAside);
    std::string text;
    if (const int error = disk::ReadSmall(record, text))
        throw EFOpenError(OpenErrorMessage(record, SystemErrorText(error)));
    std::vector<std::string> targets;
    for (const std::string &path : paths)
        targets.push_back(disk::Examine(path).target);
    std::vector<Move> moves;
    if (!ParseRecord(text, moves))
        return SetAside(record, kDamagedRecord, setAside);
    if (!std::all_of(moves.begin(), moves.end(),
                     [&](const Move &move) { return IsOurs(move, targets, recordFolders, generationFolders); }))
        return SetAside(record, kNotOurRecord, setAside);
    std::string about;
    if (const char *reason = Unfollowable(moves, about)) {
        const std::string mark = SetAsideMark();
        if (reason != kChangedSince)
            return SetAside(record, reason, setAside);
        std::string putBackFrom;
        if (const int error = RollBack(moves, mark, putBackFrom))
            throw EFCreateError(CreateErrorMessage(about, SystemErrorText(error)));
        KeepNewFiles(moves, mark);
        return SetAside(record, ChangedSinceReason(about, mark, putBackFrom), setAside, mark);
    }
    Unflushed unflushed;
    if (const int error = Apply(record, moves, about, unflushed))
        throw EFCreateError(CreateErrorMessage(about, SystemErrorText(error)));
}

} // namespace marvolin::batch
