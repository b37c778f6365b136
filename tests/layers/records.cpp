// A stopped save's record that cannot be followed, the same on Linux and
// under Wine: set aside, said once, and loading and saving go on.
#include "ListsDocument.h"
#include "ListsFolder.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileMessages.h"

#include <doctest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <cstdlib>
#endif

using namespace marvolin;
using namespace marvolin::testing;

namespace {

// A file's path in `folder`, as the platform writes it.
std::string In(const std::string &folder, const std::string &name)
{
    return folder + kPathSeparators[0] + name;
}

// What a load or save said, or nothing.
template <typename Command> std::string Said(Command command)
{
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
    for (const auto &entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().starts_with(start))
            found.push_back(entry.path());
    return found;
}

// The state folder of these tests: a temporary one on Linux (never the
// user's own), the test prefix's %LOCALAPPDATA%\Marvolin under Wine.
struct StateFolder {
    StateFolder()
    {
#ifndef _WIN32
        state = fs::path(std::getenv("XDG_DATA_HOME")) / "state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
#endif
        fs::remove_all(PathOf(RecordFolders()[1]));
    }
    ~StateFolder()
    {
        fs::remove_all(PathOf(RecordFolders()[1]));
#ifndef _WIN32
        fs::remove_all(state);
        unsetenv("XDG_STATE_HOME");
#endif
    }
    fs::path state;
};

} // namespace

TEST_CASE("a stopped save's record that cannot be followed is set aside, said once, and the lists load and save")
{
    struct Case {
        const char *name;
        std::string record; // the victim's path is put in for "@"
        const char *reason;
    };
    const Case cases[] = {
        {"cut short", "Marvolin commit record 1\nreplace 5", kDamagedRecord},
        {"empty", "", kDamagedRecord},
        {"of another version", "Marvolin commit record 99\nrename 3:a.b 1:a\nend\n", kDamagedRecord},
        {"naming a file not the lists' own", "Marvolin commit record 1\nreplace @\nend\n", kNotOurRecord},
    };
    for (const int place : {0, 1}) // in the lists' folder, in the state folder
        for (const Case &test : cases) {
            INFO(test.name << (place == 0 ? ", in the lists' folder" : ", in the state folder"));
            StartEmpty();
            const StateFolder stateFolder;
            WriteBytes(FileOf(TListFile::InProgress), "Doom\r\n");
            WriteBytes(FileOf(TListFile::Completed), "Quake\r\n");
            // A file of the user's the record would write over, from one beside it.
            const std::string victim = In(FolderOf(ListFolder()), "victim.txt"), from = victim + ".1.tmp";
            WriteBytes(PathOf(victim), "the user's\r\n");
            WriteBytes(PathOf(from), "not the user's\r\n");
            std::string record = test.record;
            if (const std::size_t at = record.find('@'); at != std::string::npos)
                record.replace(at, 1,
                               std::to_string(from.size()) + ":" + from + " " + std::to_string(victim.size()) + ":" +
                                   victim);
            const std::string folder = RecordFolders()[static_cast<std::size_t>(place)];
            const std::string recordPath = In(folder, "marvolin-save.commit");
            WriteBytes(PathOf(recordPath), record);

            ListsDocument lists;
            const std::string said = Said([&] { lists.Load(AnyNumber, [](TListFile) {}); });

            // Loaded all the same; the record kept whole under a new name.
            CHECK(EntriesOf(lists.Entries(TListFile::InProgress)) == Entries{"Doom"});
            CHECK(EntriesOf(lists.Entries(TListFile::Completed)) == Entries{"Quake"});
            CHECK(!fs::exists(PathOf(recordPath)));
            const std::vector<fs::path> kept = FilesStarting(PathOf(folder), "marvolin-save.commit.set-aside-");
            REQUIRE(kept.size() == 1);
            CHECK(ReadBytes(kept[0]) == record);
            CHECK(said == SetAsideMessage(recordPath, In(folder, kept[0].filename().string()), test.reason));
            CHECK(ReadBytes(PathOf(victim)) == "the user's\r\n");

            // Said once: the next save and load go on as ever.
            REQUIRE(lists.Entries(TListFile::InProgress).Append("Portal"));
            CHECK(Said([&] { lists.Save(); }) == "");
            CHECK(ReadBytes(FileOf(TListFile::InProgress)) == "Doom\r\nPortal\r\n");
            CHECK(ReadBytes(FileOf(TListFile::Completed)) == "Quake\r\n");
            CHECK(Said([&] { lists.Load(AnyNumber, [](TListFile) {}); }) == "");
            CHECK(FilesStarting(PathOf(folder), "marvolin-save.commit.set-aside-").size() == 1);
            fs::remove(PathOf(victim));
            fs::remove(PathOf(from));
        }
}

TEST_CASE("a record set aside while the program starts is said by the first load")
{
    StartEmpty();
    const StateFolder stateFolder;
    WriteBytes(FileOf(TListFile::InProgress), "Doom\r\n");
    WriteBytes(FileOf(TListFile::Completed), "");
    const std::string recordPath = In(ListFolder(), "marvolin-save.commit");
    WriteBytes(PathOf(recordPath), "Marvolin commit record 1\n");
    ListsDocument lists;
    // At start a failure waits for the user's first command.
    CHECK(Said([&] { lists.Recover(); }) == "");
    CHECK(!fs::exists(PathOf(recordPath)));
    CHECK(Said([&] { lists.Load(AnyNumber, [](TListFile) {}); }).starts_with("The stopped save's record"));
    CHECK(EntriesOf(lists.Entries(TListFile::InProgress)) == Entries{"Doom"});
    CHECK(Said([&] { lists.Load(AnyNumber, [](TListFile) {}); }) == "");
}
