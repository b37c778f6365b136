// The two lists and their files: loading both or neither, saving both or
// neither.
#include "ListsDocument.h"

#include "base/Exception.h"
#include "files/FileBatch.h"
#include "files/FileRead.h"
#include "files/FolderLock.h"
#include "store/TextEncoding.h"

#include <filesystem>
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

} // namespace

void ListsDocument::Load(std::size_t mostInProgress, std::size_t mostCompleted,
                         const std::function<void(TListFile)> &replaced)
{
    const FolderLock loading(ListFolder(), FolderLock::Use::Reading);
    // Both files are read before either list changes, so a later save never
    // writes a pair of lists from two different saves.
    FileText texts[2];
    bool old = false;
    for (const TListFile list : kBoth) {
        const std::string path = ListFilePath(list, TFileUse::Load);
        texts[Index(list)] = ReadListText(path);
        old = old || path != ListFilePath(list, TFileUse::Save);
    }
    oldProgramsListsLoaded_ = oldProgramsListsLoaded_ || old;
    const std::size_t most[2] = {mostInProgress, mostCompleted};
    for (const TListFile list : kBoth) {
        ListStore &entries = lists_[Index(list)];
        // Whatever the list then holds is shown, after a failure too.
        const struct Told {
            const std::function<void(TListFile)> &replaced;
            TListFile list;
            ~Told() { replaced(list); }
        } told{replaced, list};
        // The old entries go before the new ones are indexed, so that a
        // reload holds two lists' texts but not two indexes.
        entries = ListStore();
        if (!entries.AppendText(std::move(texts[Index(list)].bytes), texts[Index(list)].size, most[Index(list)]))
            throw EOutOfResources("Unable to insert a line");
    }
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
            throw EFCreateError("Cannot create file \"" + here + ".bak\". " + error.message());
    }
}

void ListsDocument::Save()
{
    const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
    KeepOldProgramsLists();
    // Both files or neither: each is written whole before either is replaced.
    FileBatch save;
    ListStore::TextCursor cursors[2];
    for (const TListFile list : kBoth) {
        const ListStore &entries = lists_[Index(list)];
        ListStore::TextCursor &cursor = cursors[Index(list)];
        save.Add(ListFilePath(list, TFileUse::Save), [&entries, &cursor](char *scratch, std::size_t room) {
            return entries.NextText(cursor, scratch, room);
        });
    }
    save.Commit();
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
