// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading on Windows as a user meets them: the real forms'
// "Сохранить" and "Загрузка" against real files in %APPDATA%\Marvolin, and
// the faults Wine can make real (a folder in a file's place, a read-only
// file, a missing file, a dead save's leftover).
#include "files/FileBatch.h"
#include "files/FolderLock.h"
#include "ListFiles.h"
#include "ListsDocument.h"
#include "Native.h"
#include "files/Paths.h"
#include "ReadingRules.h"
#include "files/SystemError.h"
#include "widgets/TApplication.h"
#include "Unit1.h"
#include "base/Utf16.h"
#include "WinTestSupport.h"

#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <thread>

using namespace marvolin;

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::string>;

std::wstring DataFile(int number)
{
    return Widen(ListFilePath(number == 1 ? TGameList::InProgress : TGameList::Completed, TFileUse::Save));
}

fs::path Folder()
{
    return fs::path(DataFile(1)).parent_path();
}

void StartEmpty(TForm1 &form)
{
    // The thinning that follows the last save holds the backups' folder open
    // until it is done.
    FileBatch::FinishPruning();
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(Folder(), ignored))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(Folder(), ignored);
    // As a new run: a document that has loaded or saved no file yet, so
    // that files the test writes are not taken for another program's.
    form.Lists.~ListsDocument();
    new (&form.Lists) ListsDocument();
    Fill(form.ListBox1, {"A"});
    Fill(form.ListBox2, {"B"});
}

std::string Joined(const Entries &entries)
{
    std::string text;
    for (const std::string &entry : entries)
        text += "[" + entry + "]";
    return text;
}

std::vector<std::string> FilesIn(const fs::path &folder)
{
    FileBatch::FinishPruning();
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator(folder, ignored))
        names.push_back(Narrow(entry.path().filename().wstring()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string BoxesAfter(TButton *command)
{
    ErrorBoxWatcher watcher;
    Click(command);
    std::string said;
    for (const ShownBox &box : watcher.boxes)
        said += box.text;
    return said;
}

void SaveWritesEachListInTheFormat(TForm1 &form)
{
    StartEmpty(form);
    Fill(form.ListBox1, {"A", "", "  Ведьмак 3 "});
    Fill(form.ListBox2, {"Half-Life 2"});
    CHECK_EQ(BoxesAfter(form.Button7), std::string());
    CHECK_EQ(ReadBytes(DataFile(1)), std::string("A\r\n\r\n  Ведьмак 3 \r\n"));
    CHECK_EQ(ReadBytes(DataFile(2)), std::string("Half-Life 2\r\n"));
    CHECK_EQ(Joined(FilesIn(Folder())), Joined({"database1.txt", "database2.txt"}));
}

void LoadReadsByTheReadingRules(TForm1 &form)
{
    for (const ReadingRule &rule : ReadingRules()) {
        INFO(rule.name);
        StartEmpty(form);
        fs::create_directories(Folder());
        WriteBytes(DataFile(1), rule.file);
        WriteBytes(DataFile(2), "Doom\r\n");
        // A text a NUL ends early is loaded as far, and the box says so.
        const std::string said = BoxesAfter(form.Button8);
        CHECK_EQ(said.empty(), rule.file.find('\0') == std::string::npos);
        CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined(rule.entries));
        CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({"Doom"}));
    }
}

void FirstSaveOfARunKeepsABackup(TForm1 &form)
{
    StartEmpty(form);
    fs::create_directories(Folder());
    WriteBytes(DataFile(1), "from the last run\r\n");
    Fill(form.ListBox1, {"first save"});
    Click(form.Button7);
    CHECK_EQ(ReadBytes(DataFile(1) + L".bak"), std::string("from the last run\r\n"));
    Fill(form.ListBox1, {"second save"});
    Click(form.Button7);
    CHECK_EQ(ReadBytes(DataFile(1)), std::string("second save\r\n"));
    CHECK_EQ(ReadBytes(DataFile(1) + L".bak"), std::string("from the last run\r\n"));
    // Loading brings the saved lists back.
    Fill(form.ListBox1, {"changed"});
    Click(form.Button8);
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"second save"}));
}

void FailuresShowTheirMessageAndKeepWhatWasThere(TForm1 &form)
{
    const std::string accessDenied = SystemErrorText(ERROR_ACCESS_DENIED) + ".";
    const std::string notFound = SystemErrorText(ERROR_PATH_NOT_FOUND) + "."; // not even the folder, at first
    const std::string file1 = Narrow(DataFile(1)), file2 = Narrow(DataFile(2));

    // Loading with no list files: both lists stay.
    StartEmpty(form);
    CHECK_EQ(BoxesAfter(form.Button8), "Cannot open file \"" + file1 + "\". " + notFound);
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"A"}));
    CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({"B"}));

    // Saving where the completed list's file is a folder: neither file is
    // replaced.
    StartEmpty(form);
    fs::create_directories(fs::path(DataFile(2)));
    WriteBytes(DataFile(1), "one\r\n");
    CHECK_EQ(BoxesAfter(form.Button7), "Cannot create file \"" + file2 + "\". " + accessDenied);
    CHECK_EQ(ReadBytes(DataFile(1)), std::string("one\r\n"));
    CHECK_EQ(Joined(FilesIn(Folder())), Joined({"database1.txt", "database2.txt"}));

    // Saving over a read-only list file.
    StartEmpty(form);
    fs::create_directories(Folder());
    WriteBytes(DataFile(1), "kept\r\n");
    SetFileAttributesW(DataFile(1).c_str(), FILE_ATTRIBUTE_READONLY);
    CHECK_EQ(BoxesAfter(form.Button7), "Cannot create file \"" + file1 + "\". " + accessDenied);
    CHECK_EQ(ReadBytes(DataFile(1)), std::string("kept\r\n"));
    CHECK(!fs::exists(fs::path(DataFile(2))));
}

void ALoadWaitsForAnotherProgramsSave(TForm1 &form)
{
    StartEmpty(form);
    fs::create_directories(Folder());
    WriteBytes(DataFile(1), "old\r\n");
    WriteBytes(DataFile(2), "old\r\n");
    // Another Marvolin saving holds the folder for longer than a load waits.
    // (It is a thread here: a thread holds the folder as another program
    // would, and the lock is the same named mutex.)
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr), done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        const FolderLock saving(ListFolder(), FolderLock::Use::Writing);
        SetEvent(held);
        WaitForSingleObject(done, INFINITE);
    });
    WaitForSingleObject(held, INFINITE);
    CHECK_EQ(BoxesAfter(form.Button8),
             "Cannot open file \"" + ListFolder() + "\". Another program is using it; try again in a moment.");
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"A"}));
    SetEvent(done);
    other.join();
    CloseHandle(held);
    CloseHandle(done);
    // Once it is done, the load goes ahead.
    CHECK_EQ(BoxesAfter(form.Button8), std::string());
    CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"old"}));
}

void TheOldProgramsListsAreFound(TForm1 &form)
{
    // The old program's files: in the Windows folder, or in the copy Windows
    // made of it in the user's VirtualStore (which is read first).
    const std::wstring windows = Widen(WindowsFolder()), store = Widen(UserStateFolder()) + L"\\VirtualStore\\Windows";
    fs::create_directories(fs::path(store));
    for (const bool virtualised : {false, true}) {
        StartEmpty(form);
        WriteBytes(windows + L"\\database1.txt", "Doom\r\nQuake\r\n");
        WriteBytes(windows + L"\\database2.txt", "Half-Life\r\n");
        if (virtualised)
            WriteBytes(store + L"\\database2.txt", "Portal\r\n");
        CHECK_EQ(BoxesAfter(form.Button8), std::string());
        CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"Doom", "Quake"}));
        CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({virtualised ? "Portal" : "Half-Life"}));
        // The next save writes the lists where they live now; loading then
        // reads those.
        Click(form.Button7);
        CHECK_EQ(ReadBytes(DataFile(1)), std::string("Doom\r\nQuake\r\n"));
        WriteBytes(windows + L"\\database1.txt", "old\r\n");
        Click(form.Button8);
        CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"Doom", "Quake"}));
        DeleteFileW((windows + L"\\database1.txt").c_str());
        DeleteFileW((windows + L"\\database2.txt").c_str());
        DeleteFileW((store + L"\\database2.txt").c_str());
    }
}

void AMissingListOfOursIsNotTheOldPrograms(TForm1 &form)
{
    // The old program's lists are still in the Windows folder, and one of
    // Marvolin's own is missing: the load says so and changes nothing, and
    // the next save writes no pair of one list from each.
    const std::wstring windows = Widen(WindowsFolder());
    const std::string notFound = SystemErrorText(ERROR_FILE_NOT_FOUND) + ".";
    for (const int missing : {1, 2}) {
        INFO("database" << missing << ".txt missing");
        StartEmpty(form);
        fs::create_directories(Folder());
        WriteBytes(windows + L"\\database1.txt", "Doom\r\n");
        WriteBytes(windows + L"\\database2.txt", "Half-Life\r\n");
        WriteBytes(DataFile(3 - missing), "Portal\r\n");
        CHECK_EQ(BoxesAfter(form.Button8), "Cannot open file \"" + Narrow(DataFile(missing)) + "\". " + notFound);
        CHECK_EQ(Joined(ListEntries(form.ListBox1)), Joined({"A"}));
        CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({"B"}));
        CHECK_EQ(BoxesAfter(form.Button7), std::string());
        CHECK_EQ(ReadBytes(DataFile(1)), std::string("A\r\n"));
        CHECK_EQ(ReadBytes(DataFile(2)), std::string("B\r\n"));
        CHECK(!fs::exists(DataFile(missing) + L".bak"));
        DeleteFileW((windows + L"\\database1.txt").c_str());
        DeleteFileW((windows + L"\\database2.txt").c_str());
    }
}

void ARussianListReadsOnAnySystem(TForm1 &form)
{
    // Whatever this system's ANSI code page (1252 in the Western prefix),
    // the old program's list written on a Russian system is shown in
    // Cyrillic, and saved as UTF-8 beside a backup of its old bytes.
    StartEmpty(form);
    fs::create_directories(Folder());
    const std::string old = "\xc2\xe5\xe4\xfc\xec\xe0\xea 3\r\n\xd1\xf2\xe0\xeb\xea\xe5\xf0\r\n";
    WriteBytes(DataFile(1), old);
    WriteBytes(DataFile(2), "");
    CHECK_EQ(BoxesAfter(form.Button8), std::string());
    CHECK(Native(form.ListBox1)->DisplayText(0) == L"Ведьмак 3");
    CHECK(Native(form.ListBox1)->DisplayText(1) == L"Сталкер");
    CHECK_EQ(BoxesAfter(form.Button7), std::string());
    CHECK_EQ(ReadBytes(DataFile(1)), std::string("Ведьмак 3\r\nСталкер\r\n"));
    CHECK_EQ(ReadBytes(DataFile(1) + L".bak"), old);
}

void TheFirstSaveKeepsTheOldProgramsListsAsBackups(TForm1 &form)
{
    // A user who installs Marvolin and saves before loading: the old
    // program's lists stay within reach as that save's backups; once they
    // were loaded, a save writes them where they live now. (A run of its
    // own each: the lists' document of a fresh start.)
    const std::wstring windows = Widen(WindowsFolder());
    for (const bool loadedFirst : {false, true}) {
        INFO((loadedFirst ? "loaded, then saved" : "saved without loading"));
        StartEmpty(form);
        WriteBytes(windows + L"\\database1.txt", "Doom\r\nQuake\r\n");
        WriteBytes(windows + L"\\database2.txt", "Half-Life\r\n");
        ListsDocument lists;
        if (loadedFirst)
            lists.Load([](TGameList) { return SIZE_MAX; }, [](TGameList) {});
        REQUIRE(lists.Entries(TGameList::InProgress).Append("Portal"));
        lists.Save();
        CHECK_EQ(ReadBytes(DataFile(1)), std::string(loadedFirst ? "Doom\r\nQuake\r\nPortal\r\n" : "Portal\r\n"));
        if (loadedFirst) {
            CHECK(!fs::exists(DataFile(1) + L".bak"));
        } else {
            CHECK_EQ(ReadBytes(DataFile(1) + L".bak"), std::string("Doom\r\nQuake\r\n"));
            CHECK_EQ(ReadBytes(DataFile(2) + L".bak"), std::string("Half-Life\r\n"));
        }
        DeleteFileW((windows + L"\\database1.txt").c_str());
        DeleteFileW((windows + L"\\database2.txt").c_str());
    }
}

void SaveClearsWhatDeadSavesLeft(TForm1 &form)
{
    StartEmpty(form);
    fs::create_directories(Folder());
    const std::wstring dead = DataFile(1) + L".12345.tmp", live = DataFile(1) + L".67890.tmp";
    WriteBytes(dead, "a killed save's copy");
    WriteBytes(live, "a save under way");
    // A save under way holds its file open, shared with no writer.
    HANDLE held = CreateFileW(live.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(held != INVALID_HANDLE_VALUE);
    CHECK_EQ(BoxesAfter(form.Button7), std::string());
    CHECK(!fs::exists(fs::path(dead)));
    CHECK(fs::exists(fs::path(live)));
    CloseHandle(held);
}

void AListFileThatIsTheOtherIsRefused(TForm1 &form)
{
    // Both names on one file: saving both would lose the in-progress list.
    StartEmpty(form);
    fs::create_directories(Folder());
    WriteBytes(DataFile(1), "one\r\n");
    CHECK(CreateHardLinkW(DataFile(2).c_str(), DataFile(1).c_str(), nullptr));
    CHECK_EQ(BoxesAfter(form.Button7), "Cannot create file \"" + Narrow(DataFile(2)) + "\". It is the same file as \"" +
                                           Narrow(DataFile(1)) + "\"");
    CHECK_EQ(ReadBytes(DataFile(1)), std::string("one\r\n"));
    CHECK_EQ(Joined(FilesIn(Folder())), Joined({"database1.txt", "database2.txt"}));
}

void WhatRenamingWouldLoseIsKept(TForm1 &form)
{
    // A hidden list file stays hidden (ReplaceFileW keeps what the file
    // carries: attributes, and on Windows its security and streams, which
    // Wine does not keep); one with a second name (a hard link into a synced
    // folder) is written over, so that the other name sees the new list too.
    StartEmpty(form);
    fs::create_directories(Folder());
    WriteBytes(DataFile(1), "Doom\r\n");
    WriteBytes(DataFile(2), "Quake\r\n");
    const bool hides = SetFileAttributesW(DataFile(2).c_str(), FILE_ATTRIBUTE_HIDDEN) &&
                       (GetFileAttributesW(DataFile(2).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    const std::wstring second = (Folder().parent_path() / L"second-name.txt").wstring();
    DeleteFileW(second.c_str());
    REQUIRE(CreateHardLinkW(second.c_str(), DataFile(1).c_str(), nullptr));
    Fill(form.ListBox1, {"Heretic"});
    Fill(form.ListBox2, {"Hexen"});

    CHECK_EQ(BoxesAfter(form.Button7), std::string());

    CHECK_EQ(ReadBytes(DataFile(1)), std::string("Heretic\r\n"));
    CHECK_EQ(ReadBytes(second), std::string("Heretic\r\n"));
    CHECK_EQ(ReadBytes(DataFile(1) + L".bak"), std::string("Doom\r\n"));
    CHECK_EQ(ReadBytes(DataFile(2)), std::string("Hexen\r\n"));
    CHECK_EQ(ReadBytes(DataFile(2) + L".bak"), std::string("Quake\r\n"));
    if (hides)
        CHECK((GetFileAttributesW(DataFile(2).c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0);
    else
        MESSAGE("this Wine keeps no hidden attribute here: not checked");
    CHECK_EQ(Joined(FilesIn(Folder())),
             Joined({"backups", "database1.txt", "database1.txt.bak", "database2.txt", "database2.txt.bak"}));
    // The pair replaced is kept as a generation: the list written over as
    // a copy, the other as a second name.
    const std::vector<std::string> generations = FilesIn(Folder() / "backups");
    REQUIRE_EQ(generations.size(), 1u);
    const fs::path generation = Folder() / "backups" / Widen(generations.front());
    CHECK_EQ(ReadBytes((generation / "database1.txt").wstring()), std::string("Doom\r\n"));
    CHECK_EQ(ReadBytes((generation / "database2.txt").wstring()), std::string("Quake\r\n"));
    DeleteFileW(second.c_str());
}

// A 32-bit program has 4 GB on a 64-bit Windows only when its file says it
// can use them: with 2 GB, such a list was "Out of memory.".
void AListOf700MegabytesLoads(TForm1 &form)
{
    StartEmpty(form);
    fs::create_directories(Folder());
    constexpr int kMegabytes = 700, kPerMegabyte = 10000; // titles of 98 letters
    {
        std::string megabyte;
        for (int i = 0; i < kPerMegabyte; ++i)
            megabyte += std::string(98, static_cast<char>('a' + i % 26)) + "\r\n";
        std::ofstream file(fs::path(DataFile(1)), std::ios::binary | std::ios::trunc);
        for (int i = 0; i < kMegabytes; ++i)
            file.write(megabyte.data(), static_cast<std::streamsize>(megabyte.size()));
    }
    WriteBytes(DataFile(2), "B\r\n");
    CHECK_EQ(fs::file_size(fs::path(DataFile(1))), std::uintmax_t{kMegabytes} * kPerMegabyte * 100);
    CHECK_EQ(BoxesAfter(form.Button8), "");
    CHECK_EQ(form.ListBox1->Count(), kMegabytes * kPerMegabyte);
    CHECK_EQ(Joined(ListEntries(form.ListBox2)), Joined({"B"}));
    const IMAGE_NT_HEADERS *headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(
        reinterpret_cast<const char *>(GetModuleHandleW(nullptr)) +
        reinterpret_cast<const IMAGE_DOS_HEADER *>(GetModuleHandleW(nullptr))->e_lfanew);
    CHECK((headers->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE) != 0);
    StartEmpty(form);
}

} // namespace

TEST_CASE("a list of 700 MB loads, also in the 32-bit program")
{
    AListOf700MegabytesLoads(*Form1);
}

TEST_CASE("a save keeps what renaming would lose: attributes, other names")
{
    WhatRenamingWouldLoseIsKept(*Form1);
}

TEST_CASE("save writes each list in the list file format")
{
    SaveWritesEachListInTheFormat(*Form1);
}

TEST_CASE("load reads by the reading rules")
{
    LoadReadsByTheReadingRules(*Form1);
}

TEST_CASE("the first save of a run keeps a backup")
{
    FirstSaveOfARunKeepsABackup(*Form1);
}

TEST_CASE("failures show their message and keep what was there")
{
    FailuresShowTheirMessageAndKeepWhatWasThere(*Form1);
}

TEST_CASE("a save clears what dead saves left")
{
    SaveClearsWhatDeadSavesLeft(*Form1);
}

TEST_CASE("the old program's lists are found")
{
    TheOldProgramsListsAreFound(*Form1);
}

TEST_CASE("the first save after installing keeps the old program's lists as its backups")
{
    TheFirstSaveKeepsTheOldProgramsListsAsBackups(*Form1);
}

TEST_CASE("a missing list of Marvolin's own is an error, not the old program's list")
{
    AMissingListOfOursIsNotTheOldPrograms(*Form1);
}

TEST_CASE("a Russian list of the old program reads on any system, and is saved in UTF-8")
{
    ARussianListReadsOnAnySystem(*Form1);
}

TEST_CASE("a load waits for another program's save")
{
    ALoadWaitsForAnotherProgramsSave(*Form1);
}

TEST_CASE("a list file that is the other is refused")
{
    AListFileThatIsTheOtherIsRefused(*Form1);
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    return doctest::Context(argc, argv).run();
}
