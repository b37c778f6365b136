#include "ListFiles.h"

#include "base/Exception.h"
#include "files/FileBatch.h"
#include "files/FileRead.h"
#include "files/Paths.h"
#include "widgets/TListBox.h"
#include "store/TextEncoding.h"

#include <cstdlib>

namespace marvolin {

std::string ListFilePath(TListFile list, TFileUse use)
{
    const std::string name = list == TListFile::InProgress ? "database1.txt" : "database2.txt";
#ifdef _WIN32
    const std::string path = UserDataFolder() + "\\Marvolin\\" + name;
    if (use == TFileUse::Save || FileExists(path))
        return path;
    // A list not saved here yet may be the old program's, in the Windows
    // folder, or in the copy Windows made of it where a standard user's
    // program could not write there. The next save writes it here.
    for (const std::string &old :
         {LocalDataFolder() + "\\VirtualStore\\Windows\\" + name, WindowsFolder() + "\\" + name})
        if (FileExists(old))
            return old;
    return path;
#else
    (void)use;
    return UserDataFolder() + "/marvolin/" + name;
#endif
}

std::string ListFolder()
{
    const std::string file = ListFilePath(TListFile::InProgress, TFileUse::Save);
    return file.substr(0, file.find_last_of("/\\"));
}

std::string ListFolderForDisplay()
{
    const std::string folder = ListFolder();
#ifndef _WIN32
    if (const char *home = std::getenv("HOME"); home && *home) {
        std::string prefix = home;
        while (prefix.size() > 1 && prefix.back() == '/')
            prefix.pop_back();
        if (folder.starts_with(prefix + '/'))
            return '~' + folder.substr(prefix.size());
    }
#endif
    return folder;
}

namespace {
// A list file's whole text, in the form the store reads.
FileText ReadListText(const std::string &path)
{
    FileText text = ReadWholeFile(path, ListStore::NewTextBuffer);
    text.size = ToListText(text.bytes, text.size);
    return text;
}

void Replace(TListBox *list, FileText text)
{
    // The old entries go before the new ones are indexed, so that a reload
    // holds two lists' texts but not two indexes.
    list->ResetContent();
    ListStore entries;
    const bool complete =
        entries.AppendText(std::move(text.bytes), text.size, static_cast<std::size_t>(list->MaxCount()));
    list->Assign(std::move(entries));
    if (!complete)
        throw EOutOfResources("Unable to insert a line");
}
} // namespace

void LoadListFiles(TListBox *first, const std::string &firstPath, TListBox *second, const std::string &secondPath)
{
    // Both files are read before either list changes: a file that cannot be
    // read leaves both lists as they were, so a later save never writes a
    // pair of lists from two different saves.
    FileText firstText = ReadListText(firstPath);
    FileText secondText = ReadListText(secondPath);
    Replace(first, std::move(firstText));
    Replace(second, std::move(secondText));
}

void SaveListFile(FileBatch &batch, const TListBox *list, const std::string &path)
{
    ListStore::TextCursor cursor;
    const ListStore &entries = list->Entries();
    batch.Add(path,
              [&entries, &cursor](char *scratch, std::size_t room) { return entries.NextText(cursor, scratch, room); });
}

} // namespace marvolin
