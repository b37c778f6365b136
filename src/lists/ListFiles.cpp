#include "ListFiles.h"

#include "Exception.h"
#include "FileBatch.h"
#include "FileRead.h"
#include "Paths.h"
#include "TListBox.h"
#include "TextEncoding.h"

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

void LoadListFile(TListBox *list, const std::string &path)
{
    FileText text = ReadWholeFile(path, ListStore::NewTextBuffer);
    text.size = ToListText(text.bytes, text.size);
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

void SaveListFile(FileBatch &batch, const TListBox *list, const std::string &path)
{
    ListStore::TextCursor cursor;
    const ListStore &entries = list->Entries();
    batch.Add(path,
              [&entries, &cursor](char *scratch, std::size_t room) { return entries.NextText(cursor, scratch, room); });
}
