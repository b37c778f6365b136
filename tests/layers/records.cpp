// SPDX-License-Identifier: GPL-3.0-or-later
// A stopped save's record that cannot be followed, the same on Linux and
// under Wine: set aside, said once, and loading and saving go on.
#include "ListsDocument.h"
#include "ListsFolder.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/Clock.h"
#include "files/FileMessages.h"

#include <doctest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cstdlib>

#include <unistd.h>
#endif

using namespace marvolin;
using namespace marvolin::testing;

namespace {

// A file's path in `folder`, as the platform writes it.
std::string In(const std::string &folder, const std::string &name)
{
    // The messages are later compared as text, so a path built here must be spelled as the program
    // spells it; another separator could open the same file and still fail the comparison.
    return folder + kPathSeparators[0] + name;
}

// What a load or save said, or nothing.
template <typename Command> std::string Said(Command command)
{
    // Only the program's own Exception is turned into text. Anything else thrown passes through
    // and fails the running test case, so an empty result means that the command returned
    // normally.
    try {
        command();
    } catch (const Exception &failure) {
        return failure.what();
    }
    return {};
}

// The files in `folder` whose names begin with `start`.
std::vector<fs::path> FilesStarting(const fs::path &folder, const std::string &start)
{
    std::vector<fs::path> found;
    std::error_code ignored;
    // Opened with an error code, a folder that does not exist gives an empty result instead of
    // throwing. The order of the entries is unspecified, so a caller that compares several files
    // has to sort them.
    for (const auto &entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().starts_with(start))
            found.push_back(entry.path());
    return found;
}

// The state folder of these tests: a temporary one on Linux (never the
// user's own), the test prefix's %LOCALAPPDATA%\Marvolin under Wine.
struct StateFolder {
    // XDG_DATA_HOME must already be set, since a path is made straight from what getenv returns;
    // the test cases call StartEmpty first. XDG_STATE_HOME is set before RecordFolders is asked,
    // so that the removal below falls on the temporary folder.
    StateFolder()
    {
#ifndef _WIN32
        state = fs::path(std::getenv("XDG_DATA_HOME")) / "state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
#endif
        // Index 1 is the state folder and index 0 the lists' folder. Clearing it here keeps a
        // record left by an earlier run out of this one.
        fs::remove_all(PathOf(RecordFolders()[1]));
    }
    // The folder is removed while XDG_STATE_HOME still points to the temporary place; unsetting
    // the variable first would make RecordFolders look elsewhere.
    ~StateFolder()
    {
        fs::remove_all(PathOf(RecordFolders()[1]));
#ifndef _WIN32
        fs::remove_all(state);
        unsetenv("XDG_STATE_HOME");
#endif
    }
    // Assigned on Linux only; under Windows it stays empty and nothing reads it.
    fs::path state;
};

} // namespace

// For both folders and each kind of bad record, this plants the record, loads, and checks the
// lists, the renamed record, the message and the untouched files. It then saves and loads again to
// see that nothing more is said.
TEST_CASE("a stopped save's record that cannot be followed is set aside, said once, and the lists load and save")
{
    struct Case {
        const char *name;
        std::string record; // the victim's path is put in for "@"
        const char *reason;
    };
    // A path in a record is written as its length in bytes, a colon and the text, as in "3:a.b".
    // The record of version 99 is otherwise well formed, so the number alone must get it refused.
    // The last one is 25 + 102400 bytes, and its size has to be the reason given although its x's
    // are no step either.
    const Case cases[] = {
        {"cut short", "Marvolin commit record 1\nreplace 5", kDamagedRecord},
        {"empty", "", kDamagedRecord},
        {"of another version", "Marvolin commit record 99\nrename 3:a.b 1:a\nend\n", kDamagedRecord},
        {"naming a file not the lists' own", "Marvolin commit record 1\nreplace @\nend\n", kNotOurRecord},
        {"naming a backup of a list not its .bak", "Marvolin commit record 1\nbackup #\nend\n", kNotOurRecord},
        {"larger than any record", "Marvolin commit record 1\n" + std::string(100 * 1024, 'x'), kRecordTooLarge},
    };
    for (const int place : {0, 1}) // in the lists' folder, in the state folder
        for (const Case &test : cases) {
            INFO(test.name << (place == 0 ? ", in the lists' folder" : ", in the state folder"));
            StartEmpty();
            // Made anew on each turn, after StartEmpty and before the document, so it is destroyed
            // after the document and no record passes from one turn to the next.
            const StateFolder stateFolder;
            WriteBytes(FileOf(TGameList::InProgress), "Doom\r\n");
            WriteBytes(FileOf(TGameList::Completed), "Quake\r\n");
            // A file of the user's the record would write over, from one beside it.
            const std::string victim = In(FolderOf(ListFolder()), "victim.txt"), from = victim + ".1.tmp";
            // The two files differ in content, so a record that was followed after all would show
            // in the victim's bytes below.
            WriteBytes(PathOf(victim), "the user's\r\n");
            WriteBytes(PathOf(from), "not the user's\r\n");
            std::string record = test.record;
            // A backup's name that is not "<list>.bak", from a new file of the list.
            const std::string list = ListFilePath(TGameList::InProgress, TFileUse::Save), backup = list + ".bax";
            WriteBytes(PathOf(backup + ".1.tmp"), "Doom\r\n");
            // The source is six bytes longer than the target because of ".1.tmp". For a backup
            // path "/d/a.txt.bax" of 12 bytes the step becomes "backup 18:/d/a.txt.bax.1.tmp
            // 12:/d/a.txt.bax". Right lengths and an existing source leave the name as the only
            // ground for refusal.
            if (const std::size_t at = record.find('#'); at != std::string::npos)
                record.replace(at, 1,
                               std::to_string(backup.size() + 6) + ":" + backup + ".1.tmp " +
                                   std::to_string(backup.size()) + ":" + backup);
            // The source comes first, then the target: with "/d/victim.txt" this gives
            // "19:/d/victim.txt.1.tmp 13:/d/victim.txt".
            if (const std::size_t at = record.find('@'); at != std::string::npos)
                record.replace(at, 1,
                               std::to_string(from.size()) + ":" + from + " " + std::to_string(victim.size()) + ":" +
                                   victim);
            const std::string folder = RecordFolders()[static_cast<std::size_t>(place)];
            const std::string recordPath = In(folder, "marvolin-save.commit");
            WriteBytes(PathOf(recordPath), record);

            ListsDocument lists;
            // Load reports the record by throwing, yet both lists must be filled by then, as the
            // checks that follow require.
            const std::string said = Said([&] { lists.Load(AnyNumber, [](TGameList) {}); });

            // Loaded all the same; the record kept whole under a new name.
            CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"Doom"});
            CHECK(EntriesOf(lists.Entries(TGameList::Completed)) == Entries{"Quake"});
            CHECK(!fs::exists(PathOf(recordPath)));
            const std::vector<fs::path> kept = FilesStarting(PathOf(folder), "marvolin-save.commit.set-aside-");
            // REQUIRE ends the test case here if the count is wrong, because kept[0] is read next.
            // The name is taken from the folder since its ending is not known beforehand.
            REQUIRE(kept.size() == 1);
            CHECK(ReadBytes(kept[0]) == record);
            CHECK(said == SetAsideMessage(recordPath, In(folder, kept[0].filename().string()), test.reason));
            CHECK(ReadBytes(PathOf(victim)) == "the user's\r\n");
            CHECK(!fs::exists(PathOf(backup)));

            // Said once: the next save and load go on as ever.
            REQUIRE(lists.Entries(TGameList::InProgress).Append("Portal"));
            CHECK(Said([&] { lists.Save(); }) == "");
            CHECK(ReadBytes(FileOf(TGameList::InProgress)) == "Doom\r\nPortal\r\n");
            CHECK(ReadBytes(FileOf(TGameList::Completed)) == "Quake\r\n");
            CHECK(Said([&] { lists.Load(AnyNumber, [](TGameList) {}); }) == "");
            // Still one file: neither the save nor the second load set anything else aside.
            CHECK(FilesStarting(PathOf(folder), "marvolin-save.commit.set-aside-").size() == 1);
            // Both files lie in the folder above the lists' own, so the turn removes them itself.
            fs::remove(PathOf(victim));
            fs::remove(PathOf(from));
        }
}

// Recover must set the record aside at once but throw nothing; the document holds the message
// until Load, which gives it out a single time. The same document therefore has to be used for
// both calls.
TEST_CASE("a record set aside while the program starts is said by the first load")
{
    StartEmpty();
    const StateFolder stateFolder;
    WriteBytes(FileOf(TGameList::InProgress), "Doom\r\n");
    WriteBytes(FileOf(TGameList::Completed), "");
    const std::string recordPath = In(ListFolder(), "marvolin-save.commit");
    // The heading alone, without the closing "end", cannot be followed.
    WriteBytes(PathOf(recordPath), "Marvolin commit record 1\n");
    ListsDocument lists;
    // At start a failure waits for the user's first command.
    CHECK(Said([&] { lists.Recover(); }) == "");
    CHECK(!fs::exists(PathOf(recordPath)));
    CHECK(Said([&] { lists.Load(AnyNumber, [](TGameList) {}); }).starts_with("The stopped save's record"));
    CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"Doom"});
    CHECK(Said([&] { lists.Load(AnyNumber, [](TGameList) {}); }) == "");
}

TEST_CASE("records set aside in the same second are each kept")
{
    StartEmpty();
    const StateFolder stateFolder;
    // Both turns get the same time, so a name made from the clock alone would be the same twice
    // and the second record could replace the first.
    SetClock([] { return std::int64_t{1798966800}; });
    WriteBytes(FileOf(TGameList::InProgress), "Doom\r\n");
    WriteBytes(FileOf(TGameList::Completed), "");
    const std::string recordPath = In(ListFolder(), "marvolin-save.commit");
    for (const char *record : {"Marvolin commit record 1\none", "Marvolin commit record 1\ntwo"}) {
        WriteBytes(PathOf(recordPath), record);
        ListsDocument lists;
        const std::string said = Said([&] { lists.Load(AnyNumber, [](TGameList) {}); });
        CHECK_MESSAGE(said.starts_with("The stopped save's record"), said);
    }
    // The fixed clock would outlast this test case, so it is taken back before the checks.
    SetClock({});
    std::vector<std::string> kept;
    for (const fs::path &path : FilesStarting(PathOf(ListFolder()), "marvolin-save.commit.set-aside-"))
        kept.push_back(ReadBytes(path));
    // The folder may list the two files in either order; sorted, "one" comes before "two".
    std::sort(kept.begin(), kept.end());
    CHECK(kept == std::vector<std::string>{"Marvolin commit record 1\none", "Marvolin commit record 1\ntwo"});
}

#ifndef _WIN32
TEST_CASE("a record that another user could have put there is set aside, and the lists stay")
{
    // Without root the case returns early and counts as passed, having checked nothing.
    if (::geteuid() != 0)
        return; // giving a file to another user needs root
    struct Case {
        const char *name;
        bool recordTheirs; // else the new file it names
    };
    // One turn gives away the record and the other the new file it names, so the owner of both has
    // to be looked at.
    for (const Case test : {Case{"the record another user's", true}, Case{"the file it names another user's", false}}) {
        INFO(test.name);
        StartEmpty();
        const StateFolder stateFolder;
        WriteBytes(FileOf(TGameList::InProgress), "Doom\r\n");
        WriteBytes(FileOf(TGameList::Completed), "");
        const std::string list = ListFilePath(TGameList::InProgress, TFileUse::Save), from = list + ".1.tmp";
        WriteBytes(PathOf(from), "planted\r\n");
        const std::string recordPath = In(ListFolder(), "marvolin-save.commit");
        // The record is well formed and replaces one of the lists' own files, so nothing but the
        // owner speaks against it. If it were followed, the list would read "planted" instead of
        // "Doom".
        WriteBytes(PathOf(recordPath), "Marvolin commit record 1\nreplace " + std::to_string(from.size()) + ":" + from +
                                           " " + std::to_string(list.size()) + ":" + list + "\nend\n");
        // A numeric owner needs no account of that number. The change comes after the writing, so
        // the files are complete when they are given away.
        REQUIRE(::chown((test.recordTheirs ? recordPath : from).c_str(), 12345, 12345) == 0);
        ListsDocument lists;
        const std::string said = Said([&] { lists.Load(AnyNumber, [](TGameList) {}); });
        CHECK_MESSAGE(said.find(kForeignRecord) != std::string::npos, said);
        CHECK(EntriesOf(lists.Entries(TGameList::InProgress)) == Entries{"Doom"});
        CHECK(ReadBytes(FileOf(TGameList::InProgress)) == "Doom\r\n");
        fs::remove(PathOf(from));
    }
}
#endif
