// SPDX-License-Identifier: GPL-3.0-or-later
// The lists' document without any window: saving both lists, loading both
// or neither, the same cases on Linux and under Wine.
#include "ListsDocument.h"
#include "ListsFolder.h"
#include "ReadingRules.h"
#include "StoppedSave.h"
#include "base/Exception.h"
#include "base/Utf16.h"
#include "store/LegacyCodePage.h"
#include "files/Paths.h"

#include <doctest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#ifndef _WIN32
#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace marvolin;
using namespace marvolin::testing;

namespace {

void Write(TGameList list, const std::string &bytes)
{
    WriteBytes(FileOf(list), bytes);
}

std::string Read(TGameList list)
{
    std::ifstream file(FileOf(list), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Starts from a new store, so earlier entries are gone. A refused entry ends the test at once, as
// later checks would compare the wrong lists.
void Fill(ListStore &store, const Entries &entries)
{
    store = ListStore();
    for (const std::string &entry : entries)
        REQUIRE(store.Append(entry));
}

// Loads the lists, taking any number of entries; returns which lists were
// said to be replaced, in order ("12": the first, then the second).
std::string Load(ListsDocument &lists, std::size_t most = SIZE_MAX)
{
    std::string replaced;
    lists.Load([most](TGameList) { return most; },
               [&](TGameList list) { replaced += std::to_string(IndexOf(list) + 1); });
    return replaced;
}

// What Load returns when it replaced every list.
std::string EveryList()
{
    std::string every;
    for (const ListDescription &one : kLists)
        every += std::to_string(IndexOf(one.list) + 1);
    return every;
}

} // namespace

TEST_CASE("saving writes both lists, one line an entry, each ended by CR LF")
{
    StartEmpty();
    ListsDocument lists;
    Fill(lists.Entries(TGameList::InProgress), {"A", "", "  Ведьмак 3 "});
    Fill(lists.Entries(TGameList::Completed), {"Half-Life 2"});
    lists.Save();
    CHECK(Read(TGameList::InProgress) == "A\r\n\r\n  Ведьмак 3 \r\n");
    CHECK(Read(TGameList::Completed) == "Half-Life 2\r\n");

    // Two empty lists give two empty files.
    Fill(lists.Entries(TGameList::InProgress), {});
    Fill(lists.Entries(TGameList::Completed), {});
    lists.Save();
    CHECK(fs::file_size(FileOf(TGameList::InProgress)) == 0);
    CHECK(fs::file_size(FileOf(TGameList::Completed)) == 0);
}

TEST_CASE("loading reads each list by the format's rules")
{
    for (const ReadingRule &rule : ReadingRules()) {
        INFO(rule.name);
        StartEmpty();
        Write(TGameList::InProgress, rule.file);
        Write(TGameList::Completed, "Doom\r\n");
        ListsDocument lists;
        // A text a NUL ends early is loaded as far, and said so after.
        std::string replaced, said;
        try {
            replaced = Load(lists);
        } catch (const ENotice &notice) {
            replaced = EveryList();
            said = notice.what();
        }
        CHECK(replaced == EveryList());
        CHECK(said.empty() == (rule.file.find('\0') == std::string::npos));
        CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == rule.entries);
        CHECK(EntriesOf(lists.Entries(TGameList::Completed)) == Entries{"Doom"});
    }
}

TEST_CASE("a saved pair loads back the same, and loading twice replaces")
{
    StartEmpty();
    ListsDocument lists;
    Fill(lists.Entries(TGameList::InProgress), {"Portal", "", "Ведьмак 3"});
    Fill(lists.Entries(TGameList::Completed), {"Doom", "Doom"});
    lists.Save();
    Fill(lists.Entries(TGameList::InProgress), {"changed"});
    Load(lists);
    Load(lists);
    CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"Portal", "", "Ведьмак 3"});
    CHECK(EntriesOf(lists.Entries(TGameList::Completed)) == Entries{"Doom", "Doom"});
}

// Lines enough to make a list file of over a megabyte: two such lists are
// read side by side.
std::string Large()
{
    // Each line is 13 letters and spaces plus CR LF, 15 bytes, so the text is 1,500,000 bytes,
    // also above 1,048,576.
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "another title\r\n";
    return lines;
}

TEST_CASE("two lists of over a megabyte, read side by side, each go to their own list")
{
    StartEmpty();
    Write(TGameList::InProgress, "Portal\r\n" + Large() + "Doom");
    Write(TGameList::Completed, "Quake\r\n" + Large() + "Ведьмак 3\r\n");
    ListsDocument lists;
    CHECK(Load(lists) == EveryList());
    for (const auto &[list, first, last] : {std::tuple{TGameList::InProgress, "Portal", "Doom"},
                                            std::tuple{TGameList::Completed, "Quake", "Ведьмак 3"}}) {
        const ListStore &entries = lists.Entries(list);
        REQUIRE(entries.Count() == 100002);
        CHECK(entries.At(0) == first);
        CHECK(entries.At(1) == "another title");
        CHECK(entries.At(entries.Count() - 1) == last);
    }
}

TEST_CASE("a file that cannot be read leaves both lists as they were")
{
    for (const TGameList missing : {TGameList::InProgress, TGameList::Completed}) {
        INFO((missing == TGameList::InProgress ? "the first file missing" : "the second file missing"));
        StartEmpty();
        Write(TGameList::InProgress, "new 1\r\n");
        Write(TGameList::Completed, "new 2\r\n");
        fs::remove(FileOf(missing));
        ListsDocument lists;
        Fill(lists.Entries(TGameList::InProgress), {"old 1"});
        Fill(lists.Entries(TGameList::Completed), {"old 2"});
        std::string message, replaced;
        try {
            lists.Load(AnyNumber, [&](TGameList) { replaced += "replaced"; });
        } catch (const EFOpenError &failure) {
            message = failure.what();
        }
        CHECK(message.rfind("Cannot open file \"" + ListFilePath(missing, TFileUse::Load) + "\". ", 0) == 0);
        CHECK(replaced.empty());
        CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"old 1"});
        CHECK(EntriesOf(lists.Entries(TGameList::Completed)) == Entries{"old 2"});
    }
}

TEST_CASE("a second load that fails leaves the lists the first one loaded, as they were and saved as they were")
{
    // Lists of over a megabyte (a load may give up their memory while it
    // reads the files again), the second the old program's in Windows-1252,
    // saved once (the files read are then kept only by other names), or
    // one written over in place; then a real fault meets the second load.
    enum class Fault { FileGone, FolderInstead, FirstWrittenOver, FirstEdited, FirstOverItsLimit };
    struct Case {
        const char *name;
        Fault fault;
    };
    for (const Case &one : {Case{"the second file gone", Fault::FileGone},
                            Case{"a folder where the second file was", Fault::FolderInstead},
                            Case{"the first file written over in place, the second gone", Fault::FirstWrittenOver},
                            Case{"a title added to the first list, the second file gone", Fault::FirstEdited},
                            Case{"the first file holding more than its list takes", Fault::FirstOverItsLimit}}) {
        INFO(one.name);
        StartEmpty();
        constexpr std::size_t most = 100010;
        Write(TGameList::InProgress, "Portal\r\n" + Large());
        Write(TGameList::Completed, "Pok\xe9mon 3\r\n" + Large());
        ListsDocument lists;
        lists.ReadLegacyAs(1252);
        lists.Load([](TGameList) { return most; }, [](TGameList) {});
        Entries first = EntriesOf(lists.Entries(TGameList::InProgress));
        const Entries second = EntriesOf(lists.Entries(TGameList::Completed));
        REQUIRE(second.front() == "Pok\xe9mon 3");
        std::string saved1 = "Portal\r\n" + Large();
        const std::string saved2 = "Pokémon 3\r\n" + Large();
        if (one.fault == Fault::FirstWrittenOver)
            std::ofstream(FileOf(TGameList::InProgress), std::ios::binary | std::ios::in) << "Quake!";
        else
            try {
                lists.Save();
            } catch (const EFOpenError &) {
                CHECK(one.fault == Fault::FirstWrittenOver); // says the file had changed
            }
        if (one.fault == Fault::FirstEdited) {
            REQUIRE(lists.Entries(TGameList::InProgress).Append("Half-Life"));
            first.push_back("Half-Life");
            saved1 += "Half-Life\r\n";
        }
        if (one.fault != Fault::FirstOverItsLimit)
            fs::remove(FileOf(TGameList::Completed));
        if (one.fault == Fault::FolderInstead)
            fs::create_directories(FileOf(TGameList::Completed));
        if (one.fault == Fault::FirstOverItsLimit)
            Write(TGameList::InProgress, Large() + Large());
        std::string replaced;
        CHECK_THROWS(lists.Load([](TGameList) { return most; },
                                [&](TGameList list) { replaced += std::to_string(IndexOf(list) + 1); }));
        CHECK(replaced == (one.fault == Fault::FirstOverItsLimit ? "1" : ""));
        if (one.fault != Fault::FirstOverItsLimit)
            CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == first);
        CHECK(EntriesOf(lists.Entries(TGameList::Completed)) == second);
        CHECK(lists.Entries(TGameList::Completed).LegacyCodePage() == 1252);
        // Saved, they are the files they were.
        if (one.fault == Fault::FolderInstead)
            fs::remove(FileOf(TGameList::Completed));
        try {
            lists.Save();
        } catch (const EFOpenError &) {
            CHECK(one.fault == Fault::FirstWrittenOver); // says the file had changed
        }
        if (one.fault != Fault::FirstOverItsLimit)
            CHECK(Read(TGameList::InProgress) == saved1);
        CHECK(Read(TGameList::Completed) == saved2);
    }
}

TEST_CASE("a list added later loads empty until its file is saved, while anything at its place is read")
{
    // What stands at the file's place, and whether a load reads the list as
    // empty instead of reading the file.
    struct Case {
        const char *place;
        bool addedLater, readAsEmpty;
    };
    for (const Case &one :
         {Case{"nothing", true, true}, Case{"a file", true, false}, Case{"an empty file", true, false},
          Case{"a folder", true, false}, Case{"nothing", false, false}}) {
        INFO(one.place << (one.addedLater ? ", a list added later" : ", a first list"));
        StartEmpty();
        const fs::path path = FileOf(TGameList::Completed);
        if (one.place == std::string("a file"))
            WriteBytes(path, "Doom\r\n");
        if (one.place == std::string("an empty file"))
            WriteBytes(path, "");
        if (one.place == std::string("a folder"))
            fs::create_directories(path);
        const ListDescription list{TGameList::Completed, kLists[1].fileName, one.addedLater};
        CHECK(NotSavedYet(list, ListFilePath(TGameList::Completed, TFileUse::Load)) == one.readAsEmpty);
    }
#ifndef _WIN32
    // A link to a file that is gone is a file the user had: its load fails.
    StartEmpty();
    fs::create_directories(FileOf(TGameList::Completed).parent_path());
    fs::create_symlink("gone.txt", FileOf(TGameList::Completed));
    CHECK_FALSE(NotSavedYet({TGameList::Completed, kLists[1].fileName, true},
                            ListFilePath(TGameList::Completed, TFileUse::Load)));
#endif
}

TEST_CASE("a list that takes no more entries keeps those before and stops the load")
{
    for (const std::string &more : {std::string(), Large()}) {
        INFO((more.empty() ? "small files" : "files of over a megabyte"));
        StartEmpty();
        Write(TGameList::InProgress, "A\r\nB\r\nC\r\n" + more);
        Write(TGameList::Completed, "X\r\n" + more);
        ListsDocument lists;
        Fill(lists.Entries(TGameList::Completed), {"old 2"});
        std::string message, replaced;
        try {
            replaced = "";
            lists.Load([](TGameList) { return std::size_t{2}; },
                       [&](TGameList list) { replaced += list == TGameList::InProgress ? "1" : "2"; });
        } catch (const EOutOfResources &failure) {
            message = failure.what();
        }
        CHECK(message == "Unable to insert a line");
        CHECK(replaced == "1"); // told, so that its list box shows what it holds
        CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"A", "B"});
        CHECK(EntriesOf(lists.Entries(TGameList::Completed)) == Entries{"old 2"});
    }
}

TEST_CASE("a Windows-1251 list whose first title starts with \"яю\" loads and saves as the titles it holds")
{
    // FF FE is also UTF-16's mark; read as UTF-16 the two titles became one
    // of garbage, and the next save wrote it.
    StartEmpty();
    const std::string old = "\xff\xfe\xed\xe8\xea\r\n\xc4\xf3\xec\r\n"; // "яюник", "Дум"
    Write(TGameList::InProgress, old);
    Write(TGameList::Completed, "");
    ListsDocument lists;
    Load(lists);
    CHECK(lists.Entries(TGameList::InProgress).Count() == 2);
    lists.Save();
    CHECK(Read(TGameList::InProgress) == "яюник\r\nДум\r\n");
}

TEST_CASE("a list the old program wrote is saved in UTF-8, read by the code page its bytes tell")
{
    // The same on any system: in a Russian, a Western and a Central European
    // one the bytes say which code page they are in. The first save keeps
    // the old bytes as the backup.
    struct Case {
        const char *name;
        std::string old, saved;
    };
    const Case cases[] = {
        {"Russian, Windows-1251", "\xc2\xe5\xe4\xfc\xec\xe0\xea 3\r\n\xd1\xf2\xe0\xeb\xea\xe5\xf0\r\n",
         "Ведьмак 3\r\nСталкер\r\n"},
        {"Western, Windows-1252",
         "Caf\xe9 Racer\r\nPok\xe9mon\r\n\xdc"
         "ber\r\n",
         "Café Racer\r\nPokémon\r\nÜber\r\n"},
        {"Polish, Windows-1250", "Wied\x9fmin\r\nMa\xb3y\r\n", "Wiedźmin\r\nMały\r\n"},
        {"UTF-8 and Windows-1251 in one file", "Ведьмак 3\r\n\xc2\xe5\xe4\xfc\xec\xe0\xea 3\r\n",
         "Ведьмак 3\r\nВедьмак 3\r\n"},
        {"UTF-8 only: as it was", "Ведьмак 3\r\nDoom\r\n", "Ведьмак 3\r\nDoom\r\n"},
    };
    for (const Case &test : cases) {
        INFO(std::string(test.name));
        StartEmpty();
        Write(TGameList::InProgress, test.old);
        Write(TGameList::Completed, "");
        ListsDocument lists;
        Load(lists);
        REQUIRE(lists.Entries(TGameList::InProgress).Append("Новая игра"));
        lists.Save();
        CHECK(Read(TGameList::InProgress) == test.saved + "Новая игра\r\n");
        CHECK(ReadBytes(fs::path(FileOf(TGameList::InProgress)).concat(".bak")) == test.old);
    }
}

namespace {
fs::path Original(TGameList list, const char *number = "")
{
    return fs::path(FileOf(list)).concat(".original").concat(number);
}
} // namespace

TEST_CASE("a file of the old program's reads its titles that look like UTF-8 in its code page too")
{
    // One encoding a file: beside titles that are not UTF-8, one whose bytes
    // happen to be is the old program's as well, unless it reads as words
    // only in UTF-8.
    const auto legacy = [](const std::string &utf8, int codePage) {
        std::string bytes;
        REQUIRE(Utf16ToLegacy(ToUtf16(utf8), codePage, bytes));
        return bytes;
    };
    const struct {
        const char *name;
        int codePage;
        std::string looksLikeUtf8, notUtf8;
    } cases[] = {
        {"Korean", 949, "카트", "스타크래프트"},
        {"Simplified Chinese", 936, "战士", "魔兽世界"},
        {"Western", 1252, "CAFÉ™", "Pokémon"},
    };
    for (const auto &test : cases) {
        INFO(std::string(test.name));
        const std::string looks = legacy(test.looksLikeUtf8, test.codePage);
        REQUIRE(IsUtf8(looks));
        for (const bool inFirst : {true, false}) {
            StartEmpty();
            const TGameList holder = inFirst ? TGameList::InProgress : TGameList::Completed;
            Write(holder, legacy(test.notUtf8, test.codePage) + "\r\n" + looks + "\r\n");
            Write(inFirst ? TGameList::Completed : TGameList::InProgress, "");
            ListsDocument lists;
            lists.ReadLegacyAs(test.codePage);
            Load(lists);
            lists.Save();
            CHECK(Read(holder) == test.notUtf8 + "\r\n" + test.looksLikeUtf8 + "\r\n");
        }
    }
    // Alone in its file, such a title is UTF-8: nothing says otherwise.
    StartEmpty();
    Write(TGameList::InProgress, legacy("CAFÉ™", 1252) + "\r\n");
    Write(TGameList::Completed, "");
    ListsDocument lists;
    lists.ReadLegacyAs(1252);
    Load(lists);
    lists.Save();
    CHECK(Read(TGameList::InProgress) == "CAF\u0259\r\n");
}

TEST_CASE("a title of the old program's keeps its letters when it moves to the other list")
{
    // One code page for the pair: the completed list's own titles say
    // nothing of it.
    StartEmpty();
    Write(TGameList::InProgress, "Gr\xf6\xdf"
                                 "e\r\nPok\xe9mon\r\n"); // Windows-1252
    Write(TGameList::Completed, "Doom\r\n");
    ListsDocument lists;
    Load(lists);
    ListStore &inProgress = lists.Entries(TGameList::InProgress), &completed = lists.Entries(TGameList::Completed);
    REQUIRE(completed.Append(inProgress.At(0)));
    inProgress.RemoveAt(0);
    lists.Save();
    CHECK(Read(TGameList::InProgress) == "Pokémon\r\n");
    CHECK(Read(TGameList::Completed) == "Doom\r\nGröße\r\n");
}

TEST_CASE("the code page is told from both lists: a title of the old program's only in the completed list reads right")
{
    // Whatever the desktop: "Pokémon" in Windows-1251 would be "Pokйmon".
    StartEmpty();
    Write(TGameList::InProgress, "Doom\r\n");
    Write(TGameList::Completed, "Pok\xe9mon\r\nStra\xdf"
                                "e\r\n"); // Windows-1252
    ListsDocument lists;
    Load(lists);
    lists.Save();
    CHECK(Read(TGameList::Completed) == "Pokémon\r\nStraße\r\n");
    CHECK(ReadBytes(Original(TGameList::Completed)) == "Pok\xe9mon\r\nStra\xdf"
                                                       "e\r\n");
    CHECK(ReadBytes(Original(TGameList::InProgress)) == "<missing>");
}

TEST_CASE("two lists that plainly disagree on their code page are each read in their own")
{
    // One list from a Russian system, the other from a Western one: each
    // reads without a fault only in its own. Where the other list reads
    // without a fault in the pair's code page, the pair shares it.
    const std::string russian = "\xc2\xe5\xe4\xfc\xec\xe0\xea 3\r\n\xd1\xf2\xe0\xeb\xea\xe5\xf0\r\n"
                                "\xca\xee\xf1\xec\xe8\xf7\xe5\xf1\xea\xe8\xe5 \xf0\xe5\xe9\xed\xe4\xe6\xe5\xf0\xfb\r\n";
    const struct {
        const char *name;
        std::string completed, saved;
    } cases[] = {
        {"Windows-1252",
         "Gr\xf6\xdf"
         "e\r\n\xdc"
         "ber\r\n",
         "Größe\r\nÜber\r\n"},
        {"Windows-1251 too", "\xcc\xee\xf0\r\n", "Мор\r\n"},
    };
    for (const auto &test : cases) {
        INFO(std::string(test.name));
        StartEmpty();
        Write(TGameList::InProgress, russian);
        Write(TGameList::Completed, test.completed);
        ListsDocument lists;
        Load(lists);
        lists.Save();
        CHECK(Read(TGameList::InProgress) == "Ведьмак 3\r\nСталкер\r\nКосмические рейнджеры\r\n");
        CHECK(Read(TGameList::Completed) == test.saved);
    }
}

TEST_CASE("a converted list's original bytes outlive every later save, and can be read again in a code page named")
{
    StartEmpty();
    const std::string old = "\xc2\xe5\xe4\xfc\xec\xe0\xea 3\r\n\xd1\xf2\xe0\xeb\xea\xe5\xf0\r\n"; // Windows-1251
    Write(TGameList::InProgress, old);
    Write(TGameList::Completed, "");
    {
        ListsDocument lists;
        Load(lists);
        lists.Save();
        CHECK(ReadBytes(Original(TGameList::InProgress)) == old);
        CHECK(ReadBytes(Original(TGameList::Completed)) == "<missing>"); // nothing converted
        // Later saves and loads, in this run and in others, leave it be.
        for (int i = 0; i < 3; ++i) {
            REQUIRE(lists.Entries(TGameList::InProgress).Append("Игра " + std::to_string(i)));
            lists.Save();
        }
    }
    for (int run = 0; run < 2; ++run) {
        ListsDocument lists;
        Load(lists);
        REQUIRE(lists.Entries(TGameList::Completed).Append("Doom"));
        lists.Save();
    }
    CHECK(ReadBytes(Original(TGameList::InProgress)) == old);
    CHECK(Read(TGameList::InProgress) == "Ведьмак 3\r\nСталкер\r\nИгра 0\r\nИгра 1\r\nИгра 2\r\n");

    // Put back, the original reads in the code page the user names; saved,
    // it is not kept twice.
    fs::remove(FileOf(TGameList::InProgress));
    fs::copy_file(Original(TGameList::InProgress), FileOf(TGameList::InProgress));
    ListsDocument lists;
    lists.ReadLegacyAs(1252);
    Load(lists);
    lists.Save();
    CHECK(Read(TGameList::InProgress) == "Âåäüìàê 3\r\nÑòàëêåð\r\n");
    CHECK(ReadBytes(Original(TGameList::InProgress, "-2")) == "<missing>");
    fs::remove(FileOf(TGameList::InProgress));
    fs::copy_file(Original(TGameList::InProgress), FileOf(TGameList::InProgress));
    lists.ReadLegacyAs(1251);
    Load(lists);
    lists.Save();
    CHECK(Read(TGameList::InProgress) == "Ведьмак 3\r\nСталкер\r\n");
}

TEST_CASE("a huge title of the old program's is saved whole, converted a piece at a time")
{
    // Pieces end where no character is cut: after a space, or in a text of
    // double-byte characters alone, between two of them.
    const struct {
        int codePage;
        std::string old, saved;
    } cases[] = {
        {932, "\x83\x74\x83\x40\x83\x43\x83\x69\x83\x8b", "ファイナル"},
        {1252, "Pok\xe9mon ", "Pokémon "},
    };
    for (const auto &test : cases) {
        INFO(test.codePage);
        std::string old, saved;
        while (old.size() < 300 * 1024) {
            old += test.old;
            saved += test.saved;
        }
        StartEmpty();
        Write(TGameList::InProgress, "\xff" + old + "\r\nDoom\r\n");
        Write(TGameList::Completed, "");
        ListsDocument lists;
        lists.ReadLegacyAs(test.codePage);
        Load(lists);
        lists.Save();
        std::string expected;
        LegacyToUtf8("\xff", test.codePage, expected);
        CHECK(Read(TGameList::InProgress) == expected + saved + "\r\nDoom\r\n");
    }
}

TEST_CASE("every list read with a conversion, or only up to a NUL, keeps its original on the first save")
{
    // Nothing a load could not read as it stands is lost: the original holds
    // it, and a text cut short is said to be so.
    using namespace std::string_literals;
    const auto utf16 = [](const std::u16string &text) {
        std::string bytes;
        for (const char16_t unit : text)
            bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        return bytes;
    };
    const struct {
        const char *name;
        std::string old;
        Entries loaded;
        bool cut;
    } cases[] = {
        {"UTF-16 without a mark", utf16(u"Doom\r\nВедьмак 3\r\n"), {"Doom", "Ведьмак 3"}, false},
        {"UTF-16 with its mark", "\xff\xfe" + utf16(u"Игра\r\n"), {"Игра"}, false},
        {"Windows-1251 starting with яю, LF ends",
         "\xff\xfe\xed\xe8\xea\n\xc4\xf3\xec\n",
         {"\xff\xfe\xed\xe8\xea", "\xc4\xf3\xec"}, // the old program's bytes, shown as "яюник", "Дум"
         false},
        {"a NUL inside", "Doom\r\nQuake\0Heretic\r\n"s, {"Doom", "Quake"}, true},
        {"UTF-16 with a NUL inside", "\xff\xfe" + utf16(u"Doom\r\nQuake\0Heretic\r\n"s), {"Doom", "Quake"}, true},
    };
    for (const auto &test : cases)
        for (const ListDescription &list : kLists) {
            INFO((std::string(test.name) + ", in " + FileOf(list.list).string()));
            StartEmpty();
            for (const ListDescription &other : kLists)
                Write(other.list, other.list == list.list ? test.old : "Doom\r\n");
            ListsDocument lists;
            std::string said;
            try {
                Load(lists);
            } catch (const ENotice &notice) {
                said = notice.what();
            }
            // Loaded as far as it reads, and said where that is not whole.
            CHECK(EntriesOf(lists.Entries(list.list)) == test.loaded);
            CHECK((said.find("cannot be read whole as text") != std::string::npos) == test.cut);
            if (test.cut)
                CHECK(said.find(ListFilePath(list.list, TFileUse::Load)) != std::string::npos);
            lists.Save();
            CHECK(ReadBytes(Original(list.list)) == test.old);
            for (const ListDescription &other : kLists)
                if (other.list != list.list)
                    CHECK(ReadBytes(Original(other.list)) == "<missing>");
        }
}

#ifndef _WIN32
TEST_CASE("a named pipe or a folder where an original goes is refused by name, never waited on")
{
    for (const bool pipe : {true, false}) {
        INFO((pipe ? "a named pipe" : "a folder"));
        StartEmpty();
        Write(TGameList::InProgress, "Caf\xe9\r\n");
        Write(TGameList::Completed, "");
        const fs::path original = Original(TGameList::InProgress);
        if (pipe)
            REQUIRE(::mkfifo(original.c_str(), 0600) == 0);
        else
            fs::create_directory(original);
        ListsDocument lists;
        Load(lists);
        std::string message;
        try {
            lists.Save();
        } catch (const EFCreateError &failure) {
            message = failure.what();
        }
        CHECK(message == "Cannot create file \"" + original.string() + "\". " +
                             (pipe ? "Not a regular file" : "Is a folder, not a file"));
        CHECK(Read(TGameList::InProgress) == "Caf\xe9\r\n"); // not saved without it
    }
}
#endif

TEST_CASE("another list of the old program's, converted later, is kept beside the first")
{
    StartEmpty();
    for (const std::string old : {"Caf\xe9\r\n", "Pok\xe9mon\r\n"}) {
        Write(TGameList::InProgress, old);
        Write(TGameList::Completed, "");
        ListsDocument lists;
        Load(lists);
        lists.Save();
    }
    CHECK(ReadBytes(Original(TGameList::InProgress)) == "Caf\xe9\r\n");
    CHECK(ReadBytes(Original(TGameList::InProgress, "-2")) == "Pok\xe9mon\r\n");
}

// An address space limit leaves no room for a sanitizer's shadow memory.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARVOLIN_SANITIZED_ADDRESSES
#endif
#endif

#ifndef _WIN32
TEST_CASE("a save stopped by a file-size limit while titles are converted beside it changes no file")
{
    // Lists of the old program's titles, many blocks of them, converted on
    // threads of their own while the first is written (saved once, their
    // originals kept, then a title added); the system stops taking bytes at
    // 1 MiB. In a process of its own, which a hang ends.
    StartEmpty();
    std::string legacy;
    for (int i = 0; i < 200000; ++i)
        legacy += "\xc2\xe5\xe4\xfc\xec\xe0\xea " + std::to_string(i) + "\r\n";
    Write(TGameList::InProgress, legacy);
    Write(TGameList::Completed, legacy);
    std::string utf8;
    for (int i = 0; i < 200000; ++i)
        utf8 += "Ведьмак " + std::to_string(i) + "\r\n";
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        ::signal(SIGXFSZ, SIG_IGN);
        ListsDocument lists;
        lists.ReadLegacyAs(1251);
        Load(lists);
        lists.Save();
        lists.Entries(TGameList::InProgress).Append("Doom");
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit low{1 << 20, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &low);
        bool stopped = false;
        try {
            lists.Save();
        } catch (const EWriteError &) {
            stopped = true;
        }
        const bool unchanged = Read(TGameList::InProgress) == utf8 && Read(TGameList::Completed) == utf8;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            lists.Save();
        } catch (...) {
            ::_exit(5);
        }
        const bool saved = Read(TGameList::InProgress) == utf8 + "Doom\r\n" && Read(TGameList::Completed) == utf8;
        ::_exit(!stopped ? 2 : !unchanged ? 3 : !saved ? 4 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    INFO("2: the save was not stopped, 3: a file changed, 4: the next save wrote other bytes, 5: it failed");
    CHECK(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 0);
}
#endif

#if !defined(_WIN32) && !defined(MARVOLIN_SANITIZED_ADDRESSES)
TEST_CASE("a load that runs out of memory changes neither list, and says which file")
{
    // A second list whose index does not fit in what the address space has
    // left once both files are read: a real shortage, in a process of its own.
    StartEmpty();
    Write(TGameList::InProgress, "A\r\n");
    std::string many;
    for (int i = 0; i < 32 * 1024 * 1024; ++i)
        many += "x\n";
    Write(TGameList::Completed, many);
    const pid_t child = ::fork();
    if (child == 0) {
        ListsDocument lists;
        Fill(lists.Entries(TGameList::InProgress), {"old 1"});
        Fill(lists.Entries(TGameList::Completed), {"old 2"});
        std::ifstream status("/proc/self/statm");
        std::size_t pages = 0;
        status >> pages;
        const std::size_t used = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{used + many.size() * 3 / 2, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        std::string message;
        try {
            Load(lists);
        } catch (const EFOpenError &failure) {
            message = failure.what();
        }
        const bool kept = EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"old 1"} &&
                          EntriesOf(lists.Entries(TGameList::Completed)) == Entries{"old 2"};
        const std::string expected = "Cannot open file \"" + ListFilePath(TGameList::Completed, TFileUse::Load) +
                                     "\". There is not enough memory to hold its entries";
        ::_exit(message.empty() ? 2 : !kept ? 3 : message != expected ? 4 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    INFO("2: the load did not run short, 3: a list changed, 4: another message");
    CHECK(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 0);
}
#endif

#ifndef _WIN32
TEST_CASE("lists whose paths are nearly as long as a path may be are saved, backed up and loaded")
{
    // The list file's path is 4,085 bytes: its new files' and backups'
    // names beside it are longer than a path the system takes whole.
    StartEmpty();
    std::string home = std::getenv("XDG_DATA_HOME");
    const std::string kept = home;
    const std::size_t wanted = 4085 - std::string("/marvolin/database1.txt").size();
    while (home.size() < wanted)
        home += "/" + std::string(std::min<std::size_t>(200, wanted - home.size() - 1), 'd');
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    REQUIRE(ListFilePath(TGameList::InProgress, TFileUse::Save).size() == 4085);
    fs::create_directories(PathOf(ListFolder()));
    Write(TGameList::InProgress, "old\r\n");

    ListsDocument lists;
    Fill(lists.Entries(TGameList::InProgress), {"Doom"});
    lists.Save();
    Fill(lists.Entries(TGameList::InProgress), {"Doom", "Quake"});
    lists.Save();
    Fill(lists.Entries(TGameList::InProgress), {});
    Load(lists);

    CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"Doom", "Quake"});
    CHECK(ReadBytes(fs::path(FileOf(TGameList::InProgress)).concat(".bak")) == "old\r\n");
    std::size_t files = 0;
    for (const auto &entry : fs::directory_iterator(PathOf(ListFolder())))
        files += entry.is_regular_file();
    CHECK(files == 3); // both lists and the one backup: nothing left behind
    // A generation's path beside them would be too long: it goes to the
    // state folder.
    CHECK(Generations().empty());
    CHECK(GenerationsIn(PathOf(BackupFolders().back())) == std::vector<std::string>{"Doom\r\n|", "old\r\n|<missing>"});
    fs::remove_all(PathOf(kept + "/" + std::string(200, 'd')));
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
}
#endif

namespace {

fs::path BackupsBeside()
{
    FileBatch::FinishPruning();
    return PathOf(BackupFolders().front());
}

// The pair in the first generation ever kept.
std::string FirstGeneration()
{
    for (const auto &folder : fs::directory_iterator(BackupsBeside()))
        if (folder.path().filename().string().ends_with("_first"))
            return ReadBytes(folder.path() / "database1.txt") + "|" + ReadBytes(folder.path() / "database2.txt");
    return "<none>";
}

void SaveLists(const Entries &inProgress, const Entries &completed)
{
    ListsDocument lists;
    Fill(lists.Entries(TGameList::InProgress), inProgress);
    Fill(lists.Entries(TGameList::Completed), completed);
    lists.Save();
}

} // namespace

TEST_CASE("saving without loading, run after run, loses no saved pair")
{
    struct Case {
        const char *name;
        bool oldProgram; // the lists saved before are the old program's, in the Windows folder
    };
    const Case cases[] = {
        {"lists saved here before", false},
#ifdef _WIN32
        {"the old program's lists in the Windows folder", true},
#endif
    };
    const std::string before[2] = {"Doom\r\nQuake\r\n", "Half-Life\r\n"};
    for (const Case &test : cases) {
        INFO(std::string(test.name));
        StartEmpty();
#ifdef _WIN32
        const std::wstring windows = Widen(WindowsFolder());
        if (test.oldProgram) {
            WriteBytes(windows + L"\\database1.txt", before[0]);
            WriteBytes(windows + L"\\database2.txt", before[1]);
        }
#endif
        if (!test.oldProgram) {
            Write(TGameList::InProgress, before[0]);
            Write(TGameList::Completed, before[1]);
        }
        // Two runs, each adding titles to the empty lists it starts with and
        // saving.
        REQUIRE(!RunStoppedSave({false, 0}));
        SaveLists({"Portal"}, {});
        CHECK(Read(TGameList::InProgress) == "Portal\r\n");
        CHECK(Generations() == std::vector<std::string>{PairOf(before), PairOf(kNew)});
        CHECK(FirstGeneration() == PairOf(before));

        // Ten saves later the first pair is there still, and every run's:
        // each replaced lists its run never saw, kept that day.
        for (int save = 0; save < 10; ++save)
            SaveLists({"title " + std::to_string(save)}, {});
        const std::vector<std::string> generations = Generations();
        CHECK(generations.size() == 12);
        CHECK(FirstGeneration() == PairOf(before));
        CHECK(std::count(generations.begin(), generations.end(), PairOf(kNew)) == 1);
        CHECK(std::count(generations.begin(), generations.end(), "title 8\r\n|") == 1);

        // However many saves: a hundred and one generations at most, none
        // larger than the largest pair saved.
        Entries titles;
        std::uintmax_t largest = before[0].size() + before[1].size();
        for (int save = 0; save < 100; ++save) {
            titles.push_back("a title of a game played through, number " + std::to_string(save));
            SaveLists(titles, {"a completed game"});
            largest = std::max<std::uintmax_t>(largest, fs::file_size(FileOf(TGameList::InProgress)) +
                                                            fs::file_size(FileOf(TGameList::Completed)));
            REQUIRE(BytesIn(BackupsBeside()) <= 101 * largest);
        }
        CHECK(Generations().size() == 101);
        CHECK(FirstGeneration() == PairOf(before));
#ifdef _WIN32
        fs::remove(fs::path(windows + L"\\database1.txt"));
        fs::remove(fs::path(windows + L"\\database2.txt"));
#endif
    }
}

TEST_CASE("a pair already kept is not kept again")
{
    StartEmpty();
    SaveLists({"Doom"}, {"Quake"});
    SaveLists({"Portal"}, {"Quake"});
    // The same lists saved again replace nothing worth keeping.
    SaveLists({"Portal"}, {"Quake"});
    SaveLists({"Portal"}, {"Quake"});
    CHECK(Generations() == std::vector<std::string>{"Doom\r\n|Quake\r\n"});
    // Lists put back from a generation by hand, then saved: that pair is
    // kept already.
    for (const auto &folder : fs::directory_iterator(BackupsBeside()))
        for (const TGameList list : {TGameList::InProgress, TGameList::Completed})
            WriteBytes(FileOf(list), ReadBytes(folder.path() / FileOf(list).filename()));
    SaveLists({"Doom", "Portal"}, {"Quake"});
    CHECK(Generations() == std::vector<std::string>{"Doom\r\n|Quake\r\n"});
}

TEST_CASE("a save that can keep no generation says why and changes nothing")
{
    // Nowhere to keep one: a file named as the backups' folder beside the
    // lists and in the state folder.
    StartEmpty();
    Write(TGameList::InProgress, "Doom\r\n");
    Write(TGameList::Completed, "Quake\r\n");
    for (const std::string &folder : BackupFolders())
        WriteBytes(PathOf(folder), "not a folder");
    std::string message;
    try {
        SaveLists({"Portal"}, {});
    } catch (const EFCreateError &failure) {
        message = failure.what();
    }
    CHECK(message.starts_with("Cannot create file \"" + BackupFolders().back() + "\". "));
    CHECK(Read(TGameList::InProgress) == "Doom\r\n");
    CHECK(Read(TGameList::Completed) == "Quake\r\n");
    fs::remove(PathOf(BackupFolders().back()));
}

TEST_CASE("lists saved as they were loaded or saved keep no generation, unless another program changed the file")
{
    struct Case {
        const char *name;
        bool savedFirst;       // the run saved the lists, else it loaded them
        bool changedByAnother; // another program wrote the file meanwhile, the same size
    };
    const Case cases[] = {
        {"loaded, saved unchanged", false, false},
        {"saved, saved again unchanged", true, false},
        {"loaded, the file rewritten by another program, saved", false, true},
        {"saved, the file rewritten by another program, saved again", true, true},
    };
    for (const Case &test : cases) {
        INFO(std::string(test.name));
        StartEmpty();
        Write(TGameList::InProgress, "Doom\r\n");
        Write(TGameList::Completed, "Quake\r\n");
        ListsDocument lists;
        if (test.savedFirst) {
            Fill(lists.Entries(TGameList::InProgress), {"Dune"});
            Fill(lists.Entries(TGameList::Completed), {"Quake"});
            lists.Save();
        } else {
            Load(lists);
        }
        const std::vector<std::string> before = Generations();
        if (test.changedByAnother) {
            // Later than the file system's clock can tell apart.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Write(TGameList::InProgress, "Myst\r\n");
        }
        // Where another program changed it, the save says where its version is.
        std::string said;
        try {
            lists.Save();
        } catch (const Exception &notice) {
            said = notice.what();
        }
        CHECK((said.find("was changed by another program") != std::string::npos) == test.changedByAnother);
        std::vector<std::string> expected = before;
        if (test.changedByAnother)
            expected.push_back("Myst\r\n|Quake\r\n");
        std::sort(expected.begin(), expected.end());
        CHECK(Generations() == expected);
    }
}

TEST_CASE("a pair put back from an older generation and replaced again is kept as the newest")
{
    StartEmpty();
    SaveLists({"A"}, {});
    SaveLists({"B"}, {});
    SaveLists({"C"}, {});
    SaveLists({"D"}, {}); // generations: A (the first), B, C
    Write(TGameList::InProgress, "B\r\n");
    SaveLists({"E"}, {});
    CHECK(Generations() == std::vector<std::string>{"A\r\n|", "B\r\n|", "C\r\n|"});
    // B's generation took the newest turn.
    std::string newest;
    std::uint64_t turn = 0;
    for (const auto &folder : fs::directory_iterator(BackupsBeside())) {
        const std::string name = folder.path().filename().string();
        if (const std::uint64_t its = std::stoull(name.substr(name.find("_n") + 2)); its > turn) {
            turn = its;
            newest = ReadBytes(folder.path() / "database1.txt");
        }
    }
    CHECK(newest == "B\r\n");
    CHECK(FirstGeneration() == "A\r\n|");
}
