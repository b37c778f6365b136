// The two lists and their files: loading both or neither, saving both or
// neither.
#include "ListsDocument.h"

#include "base/Exception.h"
#include "files/FileBatch.h"
#include "files/FileMessages.h"
#include "files/FileRead.h"
#include "files/FolderLock.h"
#include "base/Utf16.h"
#include "store/LegacyCodePage.h"
#include "store/TextEncoding.h"

#include <algorithm>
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

constexpr TListFile kBoth[] = {TListFile::InProgress, TListFile::Completed};

// A path of the program's (UTF-8) as the standard library takes it.
fs::path PathOf(const std::string &utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// A list file's whole text, in the form the store reads.
FileText ReadListText(const std::string &path)
{
    FileText text = ReadWholeFile(path, ListStore::NewTextBuffer);
    text.size = ToListText(text.bytes, text.size);
    return text;
}

// Two lists from files of at least this size each are read side by side:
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
    ListStore entries;
    bool complete = false;      // every entry taken
    std::exception_ptr failure; // the file could not be read

    void Run(std::size_t most) noexcept
    {
        try {
            FileText text = ReadListText(path);
            complete = entries.AppendText(std::move(text.bytes), text.size, most);
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

// A list's text with every entry in UTF-8, a piece at a time: the entries
// the old program wrote in a legacy code page are converted by the code
// page the list shows them in, so that a file holds one encoding and what
// the user saw is what is saved.
class Utf8Text {
public:
    explicit Utf8Text(const ListStore &entries) : entries_(entries), codePage_(entries.LegacyCodePage()) {}

    std::string_view Next(char *scratch, std::size_t room)
    {
        std::size_t used = 0;
        while (used < room) {
            if (offset_ == line_.size()) {
                if (next_ == entries_.Count())
                    break;
                const std::string_view entry = entries_.At(next_++);
                if (IsUtf8(entry) || !LegacyToUtf8(entry, codePage_, line_))
                    line_.assign(entry);
                line_ += "\r\n";
                offset_ = 0;
            }
            const std::size_t part = std::min(room - used, line_.size() - offset_);
            std::memcpy(scratch + used, line_.data() + offset_, part);
            used += part;
            offset_ += part;
        }
        return {scratch, used};
    }

private:
    const ListStore &entries_;
    int codePage_;
    std::size_t next_ = 0;
    std::string line_;
    std::size_t offset_ = 0;
};

std::vector<std::string> SavePaths()
{
    return {ListFilePath(TListFile::InProgress, TFileUse::Save), ListFilePath(TListFile::Completed, TFileUse::Save)};
}

} // namespace

void ListsDocument::Recover()
{
    if (!FileBatch::HasRecord(RecordFolders()))
        return;
    const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
    FileBatch::Recover(RecordFolders(), SavePaths(), &setAside_);
}

void ListsDocument::SayWhatWasSetAside()
{
    if (!setAside_.empty())
        throw EFOpenError(std::exchange(setAside_, std::string()));
}

void ListsDocument::Load(std::size_t mostInProgress, std::size_t mostCompleted,
                         const std::function<void(TListFile)> &replaced)
{
    Recover();
    const FolderLock loading(ListFolder(), FolderLock::Use::Reading);
    // Both files are read, and both lists made, before either list changes:
    // a later save never writes a pair of lists from two different saves.
    // The two are independent: large ones are read and indexed side by side.
    ListReading reading[2];
    bool old = false;
    for (const TListFile list : kBoth) {
        reading[Index(list)].path = ListFilePath(list, TFileUse::Load);
        old = old || reading[Index(list)].path != ListFilePath(list, TFileUse::Save);
    }
    const std::size_t most[2] = {mostInProgress, mostCompleted};
    {
        std::thread first;
        if (kReadSideBySide && FileSize(reading[1].path) >= kReadSideBySideFrom &&
            FileSize(reading[0].path) >= kReadSideBySideFrom) {
            try {
                first = std::thread([&reading, &most] { reading[0].Run(most[0]); });
            } catch (const std::system_error &) {
                // No thread to be had: one after the other.
            }
        }
        if (!first.joinable())
            reading[0].Run(most[0]);
        reading[1].Run(most[1]);
        if (first.joinable())
            first.join();
    }
    // A file that could not be read says so, the in-progress list's first.
    for (const ListReading &one : reading)
        if (one.failure)
            std::rethrow_exception(one.failure);
    std::size_t taken = 0; // lists whose entries all fit, then the one that did not
    bool refused = false;
    for (const TListFile list : kBoth) {
        const ListReading &one = reading[Index(list)];
        ++taken;
        if (one.complete)
            continue;
        // Memory ran out before the list's limit: neither list changes.
        if (one.entries.Count() < most[Index(list)])
            throw EFOpenError(OpenErrorMessage(one.path, kNotEnoughMemory));
        refused = true;
        break;
    }
    oldProgramsListsLoaded_ = oldProgramsListsLoaded_ || old;
    std::vector<ListStore> replacedLists;
    for (std::size_t i = 0; i < taken; ++i) {
        replacedLists.push_back(std::move(lists_[i]));
        lists_[i] = std::move(reading[i].entries);
        replaced(kBoth[i]);
    }
    disposal_.Dispose(std::move(replacedLists));
    // A list refused an entry: it keeps those before it, the next list is
    // not replaced.
    if (refused)
        throw EOutOfResources("Unable to insert a line");
    SayWhatWasSetAside();
}

void ListsDocument::Disposal::Dispose(std::vector<ListStore> old)
{
    Wait();
    try {
        worker_ = std::thread([old = std::move(old)]() mutable { old.clear(); });
    } catch (const std::system_error &) {
        // No thread to be had: freed here, as before.
    }
}

void ListsDocument::Disposal::Wait()
{
    if (worker_.joinable())
        worker_.join();
}

void ListsDocument::KeepOldProgramsLists() const
{
    if (oldProgramsListsLoaded_)
        return;
    for (const TListFile list : kBoth) {
        const std::string here = ListFilePath(list, TFileUse::Save), old = ListFilePath(list, TFileUse::Load);
        if (old == here)
            continue; // saved here before, or no old list
        std::error_code error;
        fs::create_directories(PathOf(ListFolder()), error);
        fs::copy_file(PathOf(old), PathOf(here + ".bak"), fs::copy_options::overwrite_existing, error);
        if (error)
            throw EFCreateError(CreateErrorMessage(here + ".bak", error.message()));
    }
}

void ListsDocument::Save()
{
    Recover();
    const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
    KeepOldProgramsLists();
    // Both files or neither, whenever the save is stopped.
    FileBatch save(RecordFolders());
    ListStore::TextCursor cursors[2];
    std::optional<Utf8Text> converted[2];
    for (const TListFile list : kBoth) {
        const ListStore &entries = lists_[Index(list)];
        ListStore::TextCursor &cursor = cursors[Index(list)];
        if (entries.Legacy().any) {
            std::optional<Utf8Text> &text = converted[Index(list)];
            text.emplace(entries);
            save.Add(ListFilePath(list, TFileUse::Save),
                     [&text](char *scratch, std::size_t room) { return text->Next(scratch, room); });
            continue;
        }
        save.Add(ListFilePath(list, TFileUse::Save), [&entries, &cursor](char *scratch, std::size_t room) {
            return entries.NextText(cursor, scratch, room);
        });
    }
    save.Commit();
    SayWhatWasSetAside();
}

std::uint64_t ListsDocument::BytesToLoad() const
{
    return FileSize(ListFilePath(TListFile::InProgress, TFileUse::Load)) +
           FileSize(ListFilePath(TListFile::Completed, TFileUse::Load));
}

std::uint64_t ListsDocument::BytesToSave() const
{
    return lists_[0].TextSize() + lists_[1].TextSize();
}

} // namespace marvolin
