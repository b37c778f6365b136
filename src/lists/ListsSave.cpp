// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the lists, all or none, and putting a kept generation back.
#include "ListsDocument.h"

#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileBatch.h"
#include "files/FileMessages.h"
#include "files/FileRead.h"
#include "files/FolderLock.h"
#include "files/KeepOriginal.h"
#include "store/LargeBuffer.h"
#include "store/Utf8ListText.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace marvolin {

namespace {

namespace fs = std::filesystem;

// A path of the program's (UTF-8) as the standard library takes it.
fs::path PathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

void ListsDocument::KeepOldProgramsLists() const
{
    if (oldProgramsListsLoaded_)
        return;
    for (const ListDescription &one : kLists) {
        const std::string here = ListFilePath(one.list, TFileUse::Save), old = ListFilePath(one.list, TFileUse::Load);
        if (old == here)
            continue; // saved here before, or no old list
        std::error_code error;
        fs::create_directories(PathOf(ListFolder()), error);
        fs::copy_file(PathOf(old), PathOf(here + ".bak"), fs::copy_options::overwrite_existing, error);
        if (error)
            throw EFCreateError(CreateErrorMessage(here + ".bak", error.message()));
    }
}

void ListsDocument::KeepOriginals()
{
    for (std::size_t i = 0; i < kListCount; ++i) {
        Source &source = sources_[i];
        if (source.originalKept || source.path.empty() || !(source.changed || lists_[i].HoldsLegacy()) ||
            !FileExists(source.path))
            continue;
        // Beside the lists, or where they take no new files, in the user's
        // state folder.
        KeepOriginal(source.path, {ListFolder(), RecordFolders().back()}, NameOf(source.path));
        source.originalKept = true;
    }
}

void ListsDocument::Save()
{
    // A list a failed load could not read back shows empty: never written.
    for (std::size_t i = 0; i < kListCount; ++i)
        if (lostOnLoad_[i])
            throw EFCreateError(CreateErrorMessage(ListFilePath(kLists[i].list, TFileUse::Save),
                                                   "Not read back: load the lists again"));
    Recover();
    const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
    KeepOldProgramsLists();
    KeepOriginals();
    // All files or none, whenever the save is stopped.
    FileBatch save(RecordFolders());
    save.KeepGeneration(BackupFolders(), !savedOnce_);
    PerList<ListStore::TextCursor> cursors;
    // Lists of the old program's titles are converted beside the writes,
    // each from now on, while the lists before it are written.
    PerList<std::optional<Utf8ListText>> converted;
    for (std::size_t i = 0; i < kListCount; ++i)
        if (lists_[i].HoldsLegacy())
            converted[i].emplace(lists_[i]);
    for (std::size_t i = 0; i < kListCount; ++i) {
        const ListStore &entries = lists_[i];
        ListStore::TextCursor &cursor = cursors[i];
        // A list not saved here yet replaces the old program's: its
        // generation keeps that.
        const TGameList list = kLists[i].list;
        const std::string path = ListFilePath(list, TFileUse::Save), old = ListFilePath(list, TFileUse::Load);
        // Read as empty while it has no file: none is made for it empty.
        if (entries.Count() == 0 && NotSavedYet(kLists[i], path))
            continue;
        const FileBatch::Before before{old != path ? old : std::string(), asOnDisk_[i] == entries.Version(),
                                       seen_[i] == path};
        if (std::optional<Utf8ListText> &text = converted[i]) {
            save.Add(
                path, [&text](char *scratch, std::size_t room) { return text->Next(scratch, room); }, before);
            continue;
        }
        save.Add(
            path,
            [&entries, &cursor](char *scratch, std::size_t room) { return entries.NextText(cursor, scratch, room); },
            before);
    }
    save.Commit();
    for (const std::string &path : save.ChangedElsewhere())
        setAside_ += (setAside_.empty() ? "" : "\n") + ChangedElsewhereMessage(path, save.KeptIn());
    savedOnce_ = true;
    for (std::size_t i = 0; i < kListCount; ++i)
        seen_[i] = ListFilePath(kLists[i].list, TFileUse::Save);
    for (std::size_t i = 0; i < kListCount; ++i)
        asOnDisk_[i] = lists_[i].Version();
    SayWhatWasSetAside();
}

std::vector<ListsDocument::Kept> ListsDocument::Generations()
{
    std::vector<std::string> files;
    for (const ListDescription &one : kLists)
        files.emplace_back(one.fileName);
    std::vector<Kept> kept;
    for (const std::string &place : BackupFolders())
        for (const FileBatch::KeptGeneration &one : FileBatch::GenerationsIn(place, files))
            kept.push_back({one.name, one.made, place + kPathSeparator + one.name});
    return kept;
}

void ListsDocument::Restore(const std::string &name)
{
    Recover();
    const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
    std::string folder;
    for (const Kept &one : Generations())
        if (one.name == name)
            folder = one.folder;
    if (folder.empty())
        throw EFOpenError("There is no backup named \"" + name + "\"; marvolin --backups lists them");
    FileBatch save(RecordFolders());
    save.KeepGeneration(BackupFolders(), !savedOnce_);
    PerList<FileText> texts;
    for (std::size_t i = 0; i < kListCount; ++i) {
        // A list missing from the generation had never been saved: empty.
        const std::string kept = folder + kPathSeparator + kLists[i].fileName;
        if (FileExists(kept))
            texts[i] = ReadWholeFile(kept, NewLargeBytes);
        std::string_view rest(texts[i].bytes.get(), texts[i].size);
        save.Add(ListFilePath(kLists[i].list, TFileUse::Save),
                 [rest](char *, std::size_t) mutable { return std::exchange(rest, std::string_view()); });
    }
    save.Commit();
    savedOnce_ = true;
    for (std::size_t i = 0; i < kListCount; ++i) {
        seen_[i].clear();
        asOnDisk_[i] = 0;
    }
    SayWhatWasSetAside();
}

std::uint64_t ListsDocument::BytesToSave() const
{
    std::uint64_t bytes = 0;
    for (const ListStore &entries : lists_)
        bytes += entries.TextSize();
    return bytes;
}

} // namespace marvolin
