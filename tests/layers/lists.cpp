// The lists' document without any window: saving both lists, loading both
// or neither, the same cases on Linux and under Wine.
#include "ListsDocument.h"
#include "ListsFolder.h"
#include "ReadingRules.h"
#include "base/Exception.h"
#include "base/Utf16.h"

#include <doctest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#ifndef _WIN32
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace marvolin;
using namespace marvolin::testing;

namespace {

void Write(TListFile list, const std::string &bytes)
{
    WriteBytes(FileOf(list), bytes);
}

std::string Read(TListFile list)
{
    std::ifstream file(FileOf(list), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void Fill(ListStore &store, const Entries &entries)
{
    store = ListStore();
    for (const std::string &entry : entries)
        REQUIRE(store.Append(entry));
}

// Loads both lists, taking any number of entries; returns which lists were
// said to be replaced, in order.
std::string Load(ListsDocument &lists, std::size_t most = SIZE_MAX)
{
    std::string replaced;
    lists.Load(most, most, [&](TListFile list) { replaced += list == TListFile::InProgress ? "1" : "2"; });
    return replaced;
}

} // namespace

TEST_CASE("saving writes both lists, one line an entry, each ended by CR LF")
{
    StartEmpty();
    ListsDocument lists;
    Fill(lists.Entries(TListFile::InProgress), {"A", "", "  Ведьмак 3 "});
    Fill(lists.Entries(TListFile::Completed), {"Half-Life 2"});
    lists.Save();
    CHECK(Read(TListFile::InProgress) == "A\r\n\r\n  Ведьмак 3 \r\n");
    CHECK(Read(TListFile::Completed) == "Half-Life 2\r\n");

    // Two empty lists give two empty files.
    Fill(lists.Entries(TListFile::InProgress), {});
    Fill(lists.Entries(TListFile::Completed), {});
    lists.Save();
    CHECK(fs::file_size(FileOf(TListFile::InProgress)) == 0);
    CHECK(fs::file_size(FileOf(TListFile::Completed)) == 0);
}

TEST_CASE("loading reads each list by the format's rules")
{
    for (const ReadingRule &rule : ReadingRules()) {
        INFO(rule.name);
        StartEmpty();
        Write(TListFile::InProgress, rule.file);
        Write(TListFile::Completed, "Doom\r\n");
        ListsDocument lists;
        CHECK(Load(lists) == "12");
        CHECK(EntriesOf(lists.Entries(TListFile::InProgress)) == rule.entries);
        CHECK(EntriesOf(lists.Entries(TListFile::Completed)) == Entries{"Doom"});
    }
}

TEST_CASE("a saved pair loads back the same, and loading twice replaces")
{
    StartEmpty();
    ListsDocument lists;
    Fill(lists.Entries(TListFile::InProgress), {"Portal", "", "Ведьмак 3"});
    Fill(lists.Entries(TListFile::Completed), {"Doom", "Doom"});
    lists.Save();
    Fill(lists.Entries(TListFile::InProgress), {"changed"});
    Load(lists);
    Load(lists);
    CHECK(EntriesOf(lists.Entries(TListFile::InProgress)) == Entries{"Portal", "", "Ведьмак 3"});
    CHECK(EntriesOf(lists.Entries(TListFile::Completed)) == Entries{"Doom", "Doom"});
}

// Lines enough to make a list file of over a megabyte: two such lists are
// read side by side.
std::string Large()
{
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "another title\r\n";
    return lines;
}

TEST_CASE("two lists of over a megabyte, read side by side, each go to their own list")
{
    StartEmpty();
    Write(TListFile::InProgress, "Portal\r\n" + Large() + "Doom");
    Write(TListFile::Completed, "Quake\r\n" + Large() + "Ведьмак 3\r\n");
    ListsDocument lists;
    CHECK(Load(lists) == "12");
    for (const auto &[list, first, last] : {std::tuple{TListFile::InProgress, "Portal", "Doom"},
                                            std::tuple{TListFile::Completed, "Quake", "Ведьмак 3"}}) {
        const ListStore &entries = lists.Entries(list);
        REQUIRE(entries.Count() == 100002);
        CHECK(entries.At(0) == first);
        CHECK(entries.At(1) == "another title");
        CHECK(entries.At(entries.Count() - 1) == last);
    }
}

TEST_CASE("a file that cannot be read leaves both lists as they were")
{
    for (const TListFile missing : {TListFile::InProgress, TListFile::Completed}) {
        INFO((missing == TListFile::InProgress ? "the first file missing" : "the second file missing"));
        StartEmpty();
        Write(TListFile::InProgress, "new 1\r\n");
        Write(TListFile::Completed, "new 2\r\n");
        fs::remove(FileOf(missing));
        ListsDocument lists;
        Fill(lists.Entries(TListFile::InProgress), {"old 1"});
        Fill(lists.Entries(TListFile::Completed), {"old 2"});
        std::string message, replaced;
        try {
            lists.Load(SIZE_MAX, SIZE_MAX, [&](TListFile) { replaced += "replaced"; });
        } catch (const EFOpenError &failure) {
            message = failure.what();
        }
        CHECK(message.rfind("Cannot open file \"" + ListFilePath(missing, TFileUse::Load) + "\". ", 0) == 0);
        CHECK(replaced.empty());
        CHECK(EntriesOf(lists.Entries(TListFile::InProgress)) == Entries{"old 1"});
        CHECK(EntriesOf(lists.Entries(TListFile::Completed)) == Entries{"old 2"});
    }
}

TEST_CASE("a list that takes no more entries keeps those before and stops the load")
{
    for (const std::string &more : {std::string(), Large()}) {
        INFO((more.empty() ? "small files" : "files of over a megabyte"));
        StartEmpty();
        Write(TListFile::InProgress, "A\r\nB\r\nC\r\n" + more);
        Write(TListFile::Completed, "X\r\n" + more);
        ListsDocument lists;
        Fill(lists.Entries(TListFile::Completed), {"old 2"});
        std::string message, replaced;
        try {
            replaced = "";
            lists.Load(2, 2, [&](TListFile list) { replaced += list == TListFile::InProgress ? "1" : "2"; });
        } catch (const EOutOfResources &failure) {
            message = failure.what();
        }
        CHECK(message == "Unable to insert a line");
        CHECK(replaced == "1"); // told, so that its list box shows what it holds
        CHECK(EntriesOf(lists.Entries(TListFile::InProgress)) == Entries{"A", "B"});
        CHECK(EntriesOf(lists.Entries(TListFile::Completed)) == Entries{"old 2"});
    }
}

TEST_CASE("a Windows-1251 list whose first title starts with \"яю\" loads and saves as the titles it holds")
{
    // FF FE is also UTF-16's mark; read as UTF-16 the two titles became one
    // of garbage, and the next save wrote it.
    StartEmpty();
    const std::string old = "\xff\xfe\xed\xe8\xea\r\n\xc4\xf3\xec\r\n"; // "яюник", "Дум"
    Write(TListFile::InProgress, old);
    Write(TListFile::Completed, "");
    ListsDocument lists;
    Load(lists);
    CHECK(lists.Entries(TListFile::InProgress).Count() == 2);
    lists.Save();
    CHECK(Read(TListFile::InProgress) == "яюник\r\nДум\r\n");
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
        Write(TListFile::InProgress, test.old);
        Write(TListFile::Completed, "");
        ListsDocument lists;
        Load(lists);
        REQUIRE(lists.Entries(TListFile::InProgress).Append("Новая игра"));
        lists.Save();
        CHECK(Read(TListFile::InProgress) == test.saved + "Новая игра\r\n");
        CHECK(ReadBytes(fs::path(FileOf(TListFile::InProgress)).concat(".bak")) == test.old);
    }
}

// An address space limit leaves no room for a sanitizer's shadow memory.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARVOLIN_SANITIZED_ADDRESSES
#endif
#endif

#if !defined(_WIN32) && !defined(MARVOLIN_SANITIZED_ADDRESSES)
TEST_CASE("a load that runs out of memory changes neither list, and says which file")
{
    // A second list whose index does not fit in what the address space has
    // left once both files are read: a real shortage, in a process of its own.
    StartEmpty();
    Write(TListFile::InProgress, "A\r\n");
    std::string many;
    for (int i = 0; i < 32 * 1024 * 1024; ++i)
        many += "x\n";
    Write(TListFile::Completed, many);
    const pid_t child = ::fork();
    if (child == 0) {
        ListsDocument lists;
        Fill(lists.Entries(TListFile::InProgress), {"old 1"});
        Fill(lists.Entries(TListFile::Completed), {"old 2"});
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
        const bool kept = EntriesOf(lists.Entries(TListFile::InProgress)) == Entries{"old 1"} &&
                          EntriesOf(lists.Entries(TListFile::Completed)) == Entries{"old 2"};
        const std::string expected = "Cannot open file \"" + ListFilePath(TListFile::Completed, TFileUse::Load) +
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
    REQUIRE(ListFilePath(TListFile::InProgress, TFileUse::Save).size() == 4085);
    fs::create_directories(PathOf(ListFolder()));
    Write(TListFile::InProgress, "old\r\n");

    ListsDocument lists;
    Fill(lists.Entries(TListFile::InProgress), {"Doom"});
    lists.Save();
    Fill(lists.Entries(TListFile::InProgress), {"Doom", "Quake"});
    lists.Save();
    Fill(lists.Entries(TListFile::InProgress), {});
    Load(lists);

    CHECK(EntriesOf(lists.Entries(TListFile::InProgress)) == Entries{"Doom", "Quake"});
    CHECK(ReadBytes(fs::path(FileOf(TListFile::InProgress)).concat(".bak")) == "old\r\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(PathOf(ListFolder())))
        ++files;
    CHECK(files == 3); // both lists and the one backup: nothing left behind
    fs::remove_all(PathOf(kept + "/" + std::string(200, 'd')));
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
}
#endif
