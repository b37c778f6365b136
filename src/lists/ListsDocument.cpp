// SPDX-License-Identifier: GPL-3.0-or-later
// The lists and their files: loading all or none, saving all or none.
#include "ListsDocument.h"

#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileBatch.h"
#include "files/FileMessages.h"
#include "files/FileRead.h"
#include "files/FolderLock.h"
#include "files/KeepOriginal.h"
#include "base/Utf16.h"
#include "store/LargeBuffer.h"
#include "store/LegacyCodePage.h"
#include "store/TextEncoding.h"
#include "store/Utf8ListText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace marvolin {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

// A path of the program's (UTF-8) as the standard library takes it.
fs::path PathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A list file's whole text, in the form the store reads, and what reading
// it so did to its bytes.
FileText ReadListText(const std::string &path, ListTextForm &form)
{
    FileText text = ReadWholeFile(path, ListStore::NewTextBuffer);
    text.size = ToListText(text.bytes, text.size, &form);
    return text;
}

// Lists from files of at least this size each are read side by side:
// below it a thread costs more than it saves. Not on Windows: under Wine
// two lists read side by side took twice as long as one after the other
// (2 x 1,000,000 titles: 280-390 ms against 126-149), and how Windows
// itself fares could not be measured here.
#ifdef _WIN32
constexpr bool kReadSideBySide = false;
#else
constexpr bool kReadSideBySide = true;
#endif
constexpr std::uint64_t kReadSideBySideFrom = std::uint64_t{1} << 20;

// One list's file read and its entries taken, on whichever thread.
struct ListReading {
    std::string path;
    bool notSavedYet = false; // read as empty (NotSavedYet)
    ListStore entries;
    bool complete = false;      // every entry taken
    ListTextForm form;          // what reading the file did to its bytes
    std::exception_ptr failure; // the file could not be read

    void Run(std::size_t most) noexcept
    {
        complete = notSavedYet;
        if (notSavedYet)
            return;
        try {
            FileText text = ReadListText(path, form);
            complete = entries.AppendText(std::move(text.bytes), text.size, most);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // The file is one encoding: its titles that look like UTF-8 are the old
    // program's too, in its code page, unless they read as words only in
    // UTF-8 (a title this program saved there). Those of the code page are
    // made UTF-8 now, so that nothing later takes them for UTF-8 as they
    // stand; the list is made again only where there are any.
    void ReadUtf8LookingIn(int codePage)
    {
        std::vector<std::size_t> legacy;
        for (const std::size_t i : entries.Utf8LookingEntries())
            if (!ReadsBetterAsUtf8(entries.At(i), codePage))
                legacy.push_back(i);
        if (legacy.empty())
            return;
        std::vector<std::string> converted(legacy.size());
        std::size_t size = entries.TextSize();
        for (std::size_t k = 0; k < legacy.size(); ++k) {
            LegacyToUtf8(entries.At(legacy[k]), codePage, converted[k]);
            size += converted[k].size();
        }
        LargeBytes text = ListStore::NewTextBuffer(size);
        char *out = text.get();
        for (std::size_t i = 0, k = 0; i < entries.Count(); ++i) {
            const std::string_view entry = k < legacy.size() && legacy[k] == i ? converted[k++] : entries.At(i);
            std::memcpy(out, entry.data(), entry.size());
            std::memcpy(out + entry.size(), kLineBreak, kLineBreakSize);
            out += entry.size() + kLineBreakSize;
        }
        const auto written = static_cast<std::size_t>(out - text.get());
        ListStore remade;
        remade.AppendText(std::move(text), written, SIZE_MAX);
        entries = std::move(remade);
    }
};

// How many bytes of the old program's titles, from all lists, tell the
// code page they are in: enough words to tell by, few enough that the
// decision takes no time a user would notice.
constexpr std::size_t kLegacySample = 16 * 1024;

using Readings = std::array<ListReading, kListCount>;
using Limits = std::array<std::size_t, kListCount>;

// The code page of each list's titles that are not UTF-8. The old program
// wrote every list in its system's, so the pair is read in one, told from
// both, and a title keeps its letters when it moves to the other list.
// Only where the two files plainly disagree (one code page misreads words of
// one of them that another reads without a fault: lists written on two
// systems, or one list brought from elsewhere) is each read in its own, as
// the one for both would show a whole list in the wrong letters.
using CodePages = std::array<int, kListCount>;
CodePages LegacyCodePagesOf(const Readings &reading)
{
    CodePages codePages{};
    std::array<std::string, kListCount> samples;
    std::string sample;
    for (std::size_t i = 0; i < kListCount; ++i) {
        samples[i] = reading[i].entries.LegacySample(kLegacySample / kListCount);
        sample += samples[i];
    }
    const int user = UserLegacyCodePage(), both = DecideLegacyCodePage(sample, user);
    for (std::size_t i = 0; i < kListCount; ++i) {
        codePages[i] = both;
        if (samples[i].empty() || samples[i].size() == sample.size() || ReadLegacyEntries(samples[i], both).faults == 0)
            continue;
        const int own = DecideLegacyCodePage(samples[i], user);
        if (own != both && ReadLegacyEntries(samples[i], own).faults == 0)
            codePages[i] = own;
    }
    return codePages;
}

std::vector<std::string> SavePaths()
{
    std::vector<std::string> paths;
    for (const ListDescription &one : kLists)
        paths.push_back(ListFilePath(one.list, TFileUse::Save));
    return paths;
}

// Reads every list's file, large ones side by side, each taking at most
// its limit of entries.
void ReadAll(Readings &reading, const Limits &most)
{
    const bool sideBySide = kReadSideBySide && std::ranges::all_of(reading, [](const ListReading &one) {
                                return one.notSavedYet || FileSize(one.path) >= kReadSideBySideFrom;
                            });
    std::vector<std::thread> others;
    for (std::size_t i = 0; i + 1 < kListCount && sideBySide; ++i) {
        try {
            others.emplace_back([&reading, &most, i] { reading[i].Run(most[i]); });
        } catch (const std::system_error &) {
            break; // no more threads to be had: the rest one after the other
        }
    }
    for (std::size_t i = others.size(); i < kListCount; ++i)
        reading[i].Run(most[i]);
    for (std::thread &other : others)
        other.join();
}

} // namespace

void ListsDocument::Recover()
{
    if (!FileBatch::HasRecord(RecordFolders()))
        return;
    const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
    FileBatch::Recover(RecordFolders(), SavePaths(), BackupFolders(), &setAside_);
}

void ListsDocument::SayWhatWasSetAside()
{
    if (!setAside_.empty())
        notices_.insert(notices_.begin(), std::exchange(setAside_, std::string()));
    if (notices_.empty())
        return;
    std::string said;
    for (const std::string &notice : std::exchange(notices_, {}))
        said += (said.empty() ? "" : "\n") + notice;
    throw EFOpenError(said);
}

void ListsDocument::Load(const std::function<std::size_t(TGameList)> &most,
                         const std::function<void(TGameList)> &replaced)
{
    Recover();
    const FolderLock loading(ListFolder(), FolderLock::Use::Reading);
    // Every file is read, and every list made, before any list changes: a
    // later save never writes lists from different saves. The lists are
    // independent: large ones are read and indexed side by side.
    Readings reading;
    Limits limits;
    bool old = false;
    for (const ListDescription &one : kLists) {
        ListReading &file = reading[IndexOf(one.list)];
        file.path = ListFilePath(one.list, TFileUse::Load);
        file.notSavedYet = NotSavedYet(one, file.path);
        limits[IndexOf(one.list)] = most(one.list);
        old = old || reading[IndexOf(one.list)].path != ListFilePath(one.list, TFileUse::Save);
    }
    ReadAll(reading, limits);
    // A file that could not be read says so, the first list's first.
    for (const ListReading &one : reading)
        if (one.failure)
            std::rethrow_exception(one.failure);
    std::size_t taken = 0; // lists whose entries all fit, then the one that did not
    bool refused = false;
    for (const ListDescription &list : kLists) {
        const ListReading &one = reading[IndexOf(list.list)];
        ++taken;
        if (one.complete)
            continue;
        // Memory ran out before the list's limit: no list changes.
        if (one.entries.Count() < limits[IndexOf(list.list)])
            throw EFOpenError(OpenErrorMessage(one.path, kNotEnoughMemory));
        refused = true;
        break;
    }
    oldProgramsListsLoaded_ = oldProgramsListsLoaded_ || old;
    CodePages codePages{};
    codePages.fill(readLegacyAs_);
    if (!readLegacyAs_)
        codePages = LegacyCodePagesOf(reading);
    for (std::size_t i = 0; i < taken; ++i)
        reading[i].ReadUtf8LookingIn(codePages[i]);
    std::vector<ListStore> replacedLists;
    for (std::size_t i = 0; i < taken; ++i) {
        replacedLists.push_back(std::move(lists_[i]));
        lists_[i] = std::move(reading[i].entries);
        lists_[i].SetLegacyCodePage(codePages[i]);
        sources_[i] = {reading[i].path, false, reading[i].form.fromUtf16 || reading[i].form.cutAt != kWhole};
        // A save of it as it stands writes the very bytes read: where the
        // list holds no title to convert (known without a look) and the
        // file is where saves go.
        const ListStore &entries = lists_[i];
        const bool same = reading[i].form.verbatim && entries.IsLoadedText() && entries.LegacyKnown() &&
                          !entries.HoldsLegacy() && reading[i].path == ListFilePath(kLists[i].list, TFileUse::Save);
        asOnDisk_[i] = same ? entries.Version() : 0;
        seen_[i] = reading[i].path;
        replaced(kLists[i].list);
    }
    disposal_.Dispose(std::move(replacedLists));
    // A file with a NUL inside is read up to it, and said so: its bytes are
    // kept whole as its original on the first save.
    for (std::size_t i = 0; i < taken; ++i)
        if (reading[i].form.cutAt != kWhole)
            notices_.push_back(CutShortMessage(reading[i].path, reading[i].form.cutAt));
    // A list refused an entry: it keeps those before it, the lists after it
    // are not replaced.
    if (refused)
        throw EOutOfResources("Unable to insert a line");
    SayWhatWasSetAside();
}

ListsDocument::Disposal::Disposal()
{
    try {
        worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        // No thread to be had: old lists are freed where they are replaced.
    }
}

ListsDocument::Disposal::~Disposal()
{
    if (!worker_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ListsDocument::Disposal::Dispose(std::vector<ListStore> old)
{
    if (!worker_.joinable())
        return; // freed here, as `old` goes
    std::unique_lock<std::mutex> lock(mutex_);
    // One load's old lists at a time: memory is not given up faster than
    // lists are read.
    changed_.wait(lock, [this] { return !busy_; });
    pending_ = std::move(old);
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
}

void ListsDocument::Disposal::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_)
            return;
        std::vector<ListStore> old = std::move(pending_);
        lock.unlock();
        old.clear();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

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
        KeepOriginal(source.path, {ListFolder(), RecordFolders().back()},
                     source.path.substr(source.path.find_last_of("/\\") + 1));
        source.originalKept = true;
    }
}

void ListsDocument::Save()
{
    Recover();
    const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
    KeepOldProgramsLists();
    KeepOriginals();
    // All files or none, whenever the save is stopped.
    FileBatch save(RecordFolders());
    save.KeepGeneration(BackupFolders(), !savedOnce_);
    PerList<ListStore::TextCursor> cursors;
    PerList<std::optional<Utf8ListText>> converted;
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
        if (entries.HoldsLegacy()) {
            std::optional<Utf8ListText> &text = converted[i];
            text.emplace(entries);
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
            kept.push_back({one.name, one.made, place + kPathSeparators[0] + one.name});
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
        const std::string kept = folder + kPathSeparators[0] + kLists[i].fileName;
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

std::uint64_t ListsDocument::BytesToLoad() const
{
    std::uint64_t bytes = 0;
    for (const ListDescription &one : kLists)
        bytes += FileSize(ListFilePath(one.list, TFileUse::Load));
    return bytes;
}

std::uint64_t ListsDocument::BytesToSave() const
{
    std::uint64_t bytes = 0;
    for (const ListStore &entries : lists_)
        bytes += entries.TextSize();
    return bytes;
}

} // namespace marvolin
