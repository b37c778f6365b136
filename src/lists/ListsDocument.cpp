// SPDX-License-Identifier: GPL-3.0-or-later
// The lists and their files: loading all or none (ListsSave.cpp saves them).
#include "ListsDocument.h"

#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileBatch.h"
#include "files/FileMessages.h"
#include "files/FileRead.h"
#include "files/FolderLock.h"
#include "base/Utf16.h"
#include "store/LargeBuffer.h"
#include "store/LegacyCodePage.h"
#include "store/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace marvolin {

namespace {

constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

// A list file's whole text, in the form the store reads, and what reading
// it so did to its bytes: from its path (the file kept open in `kept`), or
// again from a file kept so.
FileText ReadListText(const std::string &path, ListTextForm &form, KeptFile &kept, const KeptFile *again)
{
    FileText text =
        again ? again->ReadAgain(ListStore::NewTextBuffer) : ReadWholeFile(path, ListStore::NewTextBuffer, &kept);
    text.size = ToListText(text.bytes, text.size, &form);
    return text;
}

// Lists from files of at least this size each are read side by side, where
// that pays: below it a thread costs more than it saves.
constexpr std::uint64_t kReadSideBySideFrom = std::uint64_t{1} << 20;

// One list's file read and its entries taken, on whichever thread.
struct ListReading {
    std::string path;
    bool notSavedYet = false; // read as empty (NotSavedYet)
    ListStore entries;
    bool complete = false;           // every entry taken
    ListTextForm form;               // what reading the file did to its bytes
    std::exception_ptr failure;      // the file could not be read
    KeptFile kept;                   // the file as read
    const KeptFile *again = nullptr; // read from here instead

    void Run(std::size_t most) noexcept
    {
        complete = notSavedYet;
        if (notSavedYet)
            return;
        try {
            FileText text = ReadListText(path, form, kept, again);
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
    const bool sideBySide = ReadingSideBySidePays() && std::ranges::all_of(reading, [](const ListReading &one) {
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

// Reads every list's file, taking at most most(list) entries of each;
// returns how many lists are to be replaced: those whose entries all fit,
// then the one that did not (`refused`). `old`: a list is the old program's.
std::size_t ReadEvery(Readings &reading, Limits &limits, const std::function<std::size_t(TGameList)> &most, bool &old,
                      bool &refused)
{
    for (const ListDescription &one : kLists) {
        ListReading &file = reading[IndexOf(one.list)];
        file.path = ListFilePath(one.list, TFileUse::Load);
        file.notSavedYet = NotSavedYet(one, file.path);
        limits[IndexOf(one.list)] = most(one.list);
        old = old || file.path != ListFilePath(one.list, TFileUse::Save);
    }
    ReadAll(reading, limits);
    // A file that could not be read says so, the first list's first.
    for (const ListReading &one : reading)
        if (one.failure)
            std::rethrow_exception(one.failure);
    std::size_t taken = 0;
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
    return taken;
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
    throw ENotice(said);
}

void ListsDocument::Load(const std::function<std::size_t(TGameList)> &most,
                         const std::function<void(TGameList)> &replaced)
{
    Recover();
    const FolderLock loading(ListFolder(), FolderLock::Use::Reading);
    PerList<bool> given = GiveUpUnchanged();
    try {
        ReadAndReplace(most, replaced, given);
    } catch (...) {
        BringBack(given);
        throw;
    }
}

// Lists unchanged since their files were loaded, whose files are still as
// read: their memory is given up before the files are read again, so that
// a load never holds two whole copies of them, and they are read back from
// the kept files should the load fail. Small ones are kept as they are.
ListsDocument::PerList<bool> ListsDocument::GiveUpUnchanged()
{
    constexpr std::size_t kGiveUpFrom = std::size_t{1} << 20;
    PerList<bool> given{};
    std::vector<ListStore> old;
    for (std::size_t i = 0; i < kListCount; ++i) {
        given[i] = lists_[i].Version() == loadedVersion_[i] && lists_[i].TextSize() >= kGiveUpFrom &&
                   loadedFrom_[i].Unchanged();
        if (given[i])
            old.push_back(std::exchange(lists_[i], ListStore()));
    }
    if (!old.empty()) {
        disposal_.Dispose(std::move(old));
        disposal_.Wait(); // before the new lists take memory
    }
    return given;
}

// The lists given up and not replaced, as they were, from their kept files.
// One that cannot be read back (memory ran out again) stays empty, and is
// never saved over its file.
void ListsDocument::BringBack(const PerList<bool> &given) noexcept
{
    disposal_.Wait(); // the memory they had
    for (std::size_t i = 0; i < kListCount; ++i) {
        if (!given[i])
            continue;
        const bool onDisk = asOnDisk_[i] == loadedVersion_[i];
        ListReading again;
        again.again = &loadedFrom_[i];
        again.Run(loadedMost_[i]);
        try {
            if (again.failure)
                std::rethrow_exception(again.failure);
            again.ReadUtf8LookingIn(loadedCodePage_[i]);
        } catch (...) {
            lostOnLoad_[i] = true;
            continue;
        }
        lists_[i] = std::move(again.entries);
        lists_[i].SetLegacyCodePage(loadedCodePage_[i]);
        loadedVersion_[i] = lists_[i].Version();
        if (onDisk)
            asOnDisk_[i] = lists_[i].Version();
    }
}

void ListsDocument::ReadAndReplace(const std::function<std::size_t(TGameList)> &most,
                                   const std::function<void(TGameList)> &replaced, PerList<bool> &given)
{
    // Every file is read, and every list made, before any list changes: a
    // later save never writes lists from different saves.
    Readings reading;
    Limits limits;
    bool old = false, refused = false;
    const std::size_t taken = ReadEvery(reading, limits, most, old, refused);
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
        loadedFrom_[i] = std::move(reading[i].kept);
        loadedVersion_[i] = entries.Version();
        loadedCodePage_[i] = codePages[i];
        loadedMost_[i] = limits[i];
        given[i] = false;
        lostOnLoad_[i] = false;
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

void ListsDocument::Disposal::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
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

std::uint64_t ListsDocument::BytesToLoad() const
{
    std::uint64_t bytes = 0;
    for (const ListDescription &one : kLists)
        bytes += FileSize(ListFilePath(one.list, TFileUse::Load));
    return bytes;
}

} // namespace marvolin
