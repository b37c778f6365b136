// SPDX-License-Identifier: GPL-3.0-or-later
// The generations kept behind the saves: ordered by their turn whatever the
// clock says, thinned by age within a bound of space, and only Marvolin's
// own ever removed. Time comes from a clock the tests set.
#include "ListsDocument.h"
#include "ListsFolder.h"
#include "StoppedSave.h"
#include "files/Clock.h"
#include "files/SaveSteps.h"

#include <doctest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace marvolin;
using namespace marvolin::testing;

namespace {

constexpr std::int64_t kMinute = 60, kHour = 60 * kMinute, kDay = 24 * kHour, kYear = 365 * kDay;
// 2027-01-04 09:00 UTC.
constexpr std::int64_t kStart = 1798966800;

void SetZone(const char *zone)
{
#ifdef _WIN32
    _putenv_s("TZ", zone);
    _tzset();
#else
    setenv("TZ", zone, 1);
    tzset();
#endif
}

// The saves' clock, set by the test, and the time zone, for one test.
struct TestClock {
    std::int64_t now = kStart;
    TestClock()
    {
        SetClock([this] { return now; });
        SetZone("UTC0");
    }
    ~TestClock()
    {
        SetClock({});
        SetZone("UTC0");
    }
};

// Whether a folder holds nothing but lists' files, as generations do.
bool OnlyLists(const fs::path &folder)
{
    return std::all_of(fs::directory_iterator(folder), fs::directory_iterator(), [](const auto &file) {
        const std::string inside = file.path().filename().string();
        return inside == "database1.txt" || inside == "database2.txt";
    });
}

struct Kept {
    std::uint64_t turn;
    std::string name, pair;
};

// Marvolin's own generations beside the lists, by their turn.
std::vector<Kept> Ours()
{
    std::vector<Kept> kept;
    const fs::path backups = PathOf(BackupFolders().front());
    if (!fs::exists(backups))
        return kept;
    FileBatch::FinishPruning();
    for (const auto &folder : fs::directory_iterator(backups)) {
        const std::string name = folder.path().filename().string();
        const std::size_t turn = name.find("_n");
        if (turn == std::string::npos || name.ends_with(".tmp") || !OnlyLists(folder.path()))
            continue;
        kept.push_back({std::stoull(name.substr(turn + 2)), name,
                        ReadBytes(folder.path() / "database1.txt") + "|" + ReadBytes(folder.path() / "database2.txt")});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept &one, const Kept &other) { return one.turn < other.turn; });
    return kept;
}

bool Holds(const std::vector<Kept> &kept, const std::string &pair)
{
    return std::any_of(kept.begin(), kept.end(), [&](const Kept &one) { return one.pair == pair; });
}

std::string PairOnDisk()
{
    return ReadBytes(FileOf(TGameList::InProgress)) + "|" + ReadBytes(FileOf(TGameList::Completed));
}

void Put(ListsDocument &lists, const std::string &title)
{
    ListStore &entries = lists.Entries(TGameList::InProgress);
    entries = ListStore();
    REQUIRE(entries.Append(title));
}

void LoadAll(ListsDocument &lists)
{
    lists.Load([](TGameList) { return SIZE_MAX; }, [](TGameList) {});
}

// The newest generation by its turn (found by names, to be quick).
std::string NewestPair()
{
    std::vector<std::pair<std::uint64_t, fs::path>> found;
    FileBatch::FinishPruning();
    for (const auto &entry : fs::directory_iterator(PathOf(BackupFolders().front()))) {
        const std::string name = entry.path().filename().string();
        if (const std::size_t turn = name.find("_n"); turn != std::string::npos && !name.ends_with(".tmp"))
            found.emplace_back(std::stoull(name.substr(turn + 2)), entry.path());
    }
    std::sort(found.rbegin(), found.rend());
    for (const auto &[turn, folder] : found)
        if (OnlyLists(folder))
            return ReadBytes(folder / "database1.txt") + "|" + ReadBytes(folder / "database2.txt");
    return "<none>";
}

// One save: the pair it replaces becomes the newest generation.
void SaveChecked(ListsDocument &lists, const std::string &title)
{
    const std::string replaced = PairOnDisk();
    Put(lists, title);
    lists.Save();
    CHECK(NewestPair() == replaced);
}

void StartWith(const std::string &title)
{
    StartEmpty();
    WriteBytes(FileOf(TGameList::InProgress), title + "\r\n");
    WriteBytes(FileOf(TGameList::Completed), "Half-Life\r\n");
}

} // namespace

TEST_CASE("the newest generation is never the first to go, whatever the clock or the time zone do")
{
    struct Step {
        std::int64_t at;
        const char *zone;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    std::vector<Step> ahead, zones, fallBack;
    for (int i = 0; i < 10; ++i)
        ahead.push_back({kStart + kYear + i * kMinute, "UTC0"});
    for (int i = 0; i < 15; ++i)
        ahead.push_back({kStart + kHour + i * kMinute, "UTC0"});
    for (int i = 0; i < 25; ++i)
        zones.push_back({kStart + i * 10 * kMinute, i < 10 ? "JST-9" : "PST8PDT"});
    // 2026-10-25 00:00 UTC: 02:00 summer time in Berlin, and an hour on the
    // same local times again.
    for (int i = 0; i < 25; ++i)
        fallBack.push_back({1792886400 + i * 5 * kMinute, "CET-1CEST,M3.5.0,M10.5.0/3"});
    const Case cases[] = {
        {"the clock a year ahead for ten saves, then right again", ahead},
        {"from Tokyo to Los Angeles", zones},
#ifndef _WIN32 // the C runtime on Windows knows no rules for summer time
        {"summer time ends in Berlin", fallBack},
#endif
    };
    for (const Case &test : cases) {
        INFO(test.name);
        TestClock clock;
        StartWith("Doom");
        const std::string first = PairOnDisk();
        ListsDocument lists;
        for (std::size_t i = 0; i < test.steps.size(); ++i) {
            clock.now = test.steps[i].at;
            SetZone(test.steps[i].zone);
            SaveChecked(lists, "save " + std::to_string(i));
        }
        const std::vector<Kept> kept = Ours();
        CHECK(kept.front().pair == first);
        CHECK(kept.front().name.ends_with("_first"));
        CHECK(kept.size() >= 11);
        // Within the bound whatever the clock said.
        CHECK(kept.size() <= 101);
        CHECK(BytesIn(PathOf(BackupFolders().front())) <=
              101 * (fs::file_size(FileOf(TGameList::InProgress)) + fs::file_size(FileOf(TGameList::Completed))));
    }
}

TEST_CASE("one save with the clock years behind loses nothing the right clock kept")
{
    // Saves on three days of October, then daily for twelve days in
    // January: a week's, days' and the newest generations kept. Then one
    // save with the clock wrong, and one with it right again.
    std::vector<std::int64_t> days;
    for (const std::int64_t day : {-76, -71, -70})
        days.push_back(kStart + day * kDay);
    for (std::int64_t day = 0; day < 12; ++day)
        days.push_back(kStart + day * kDay);
    // (A clock ahead cannot be told from a save years later: that one thins
    // as the years it claims would.)
    for (const std::int64_t wrong : {-7 * kYear, -kDay * 3}) {
        INFO("the clock " << -wrong / kDay << " days behind");
        TestClock clock;
        StartWith("Doom");
        ListsDocument lists;
        for (std::size_t i = 0; i < days.size(); ++i) {
            clock.now = days[i];
            SaveChecked(lists, "save " + std::to_string(i));
        }
        const std::vector<Kept> before = Ours();
        REQUIRE(before.size() >= 12);
        clock.now = days.back() + kHour + wrong;
        SaveChecked(lists, "the wrong clock's");
        clock.now = days.back() + 2 * kHour;
        SaveChecked(lists, "right again");
        const std::vector<Kept> after = Ours();
        for (const Kept &one : before) {
            INFO(one.name);
            CHECK(Holds(after, one.pair));
        }
    }
}

TEST_CASE("a thousand saves over a year keep one a day for a month and one a week for a year, within the bound")
{
    TestClock clock;
    StartWith("Doom");
    const std::string first = PairOnDisk();
    std::map<std::string, std::int64_t> savedAt; // each pair saved, and when
    std::uintmax_t largest = 0;
#ifdef _WIN32
    // A save under Wine takes a hundred times as long: one a day there.
    constexpr int kSaves = 365;
#else
    constexpr int kSaves = 1000;
#endif
    std::unique_ptr<ListsDocument> run;
    std::vector<std::pair<std::int64_t, std::string>> runStarts; // when each run began, and its lists
    for (int i = 0; i < kSaves; ++i) {
        clock.now = kStart + i * (kYear / kSaves);
        if (i % 4 == 0) { // a new run, which loads first
            run = std::make_unique<ListsDocument>();
            LoadAll(*run);
            runStarts.emplace_back(clock.now, PairOnDisk());
        }
        SaveChecked(*run, "save " + std::to_string(i));
        savedAt[PairOnDisk()] = clock.now;
        largest = std::max<std::uintmax_t>(largest, fs::file_size(FileOf(TGameList::InProgress)) +
                                                        fs::file_size(FileOf(TGameList::Completed)));
        if (i % 25 == 0 || i == kSaves - 1) {
            const std::vector<Kept> kept = Ours();
            REQUIRE(kept.size() <= 101);
            REQUIRE(BytesIn(PathOf(BackupFolders().front())) <= 101 * largest);
            // The lists each run of the last day began with.
            for (const auto &start : runStarts)
                if (clock.now - start.first < kDay)
                    CHECK_MESSAGE(Holds(kept, start.second),
                                  "the run begun at " << start.first << ", now " << clock.now);
        }
    }
    const std::vector<Kept> kept = Ours();
    CHECK(kept.front().pair == first);
    // Between the times of the pairs kept: at most two days within the last
    // month, at most two weeks within the year.
    std::vector<std::int64_t> times;
    for (const Kept &one : kept)
        if (savedAt.count(one.pair))
            times.push_back(savedAt[one.pair]);
    REQUIRE(times.size() > 40);
    for (std::size_t i = 1; i < times.size(); ++i) {
        const std::int64_t age = clock.now - times[i];
        INFO("kept pairs saved at " << times[i - 1] << " and " << times[i] << ", " << age / kDay << " days old");
        CHECK(times[i] > times[i - 1]);
        if (age < 30 * kDay)
            CHECK(times[i] - times[i - 1] <= 2 * kDay);
        else if (times[i - 1] > kStart + kDay)
            CHECK(times[i] - times[i - 1] <= 14 * kDay);
    }
    MESSAGE("after a simulated year: " << kept.size() << " generations, " << BytesIn(PathOf(BackupFolders().front()))
                                       << " bytes, the largest pair " << largest);
}

TEST_CASE("runs that save without loading never lose the lists from before them")
{
    struct Case {
        const char *name;
        std::int64_t between;
    };
    const Case cases[] = {{"twenty runs in one day", 30 * kMinute}, {"twenty runs on twenty days", kDay}};
    for (const Case &test : cases) {
        INFO(test.name);
        TestClock clock;
        StartWith("Doom");
        // Some saves of the day before, seen.
        {
            ListsDocument lists;
            LoadAll(lists);
            for (int i = 0; i < 12; ++i)
                SaveChecked(lists, "earlier " + std::to_string(i));
        }
        const std::string real = PairOnDisk();
        for (int run = 0; run < 20; ++run) {
            clock.now += test.between;
            ListsDocument lists;
            SaveChecked(lists, "mistake " + std::to_string(run));
        }
        CHECK(Holds(Ours(), real));
        // A week of saves on, loaded, one a day: still there.
        for (int day = 0; day < 8; ++day) {
            clock.now += kDay;
            ListsDocument lists;
            LoadAll(lists);
            SaveChecked(lists, "later " + std::to_string(day));
        }
        CHECK(Holds(Ours(), real));
    }
}

TEST_CASE("thirty saves in one day over three runs keep each run's starting lists that day, and one after a week")
{
    TestClock clock;
    StartWith("Doom");
    std::vector<std::string> starts;
    for (int run = 0; run < 3; ++run) {
        clock.now = kStart + run * 4 * kHour;
        starts.push_back(PairOnDisk());
        ListsDocument lists;
        LoadAll(lists);
        for (int save = 0; save < 10; ++save) {
            clock.now += 5 * kMinute;
            SaveChecked(lists, "run " + std::to_string(run) + " save " + std::to_string(save));
        }
    }
    for (const std::string &start : starts)
        CHECK(Holds(Ours(), start));
    for (int day = 0; day < 8; ++day) {
        clock.now = kStart + (day + 1) * kDay;
        ListsDocument lists;
        LoadAll(lists);
        SaveChecked(lists, "day " + std::to_string(day));
    }
    const std::vector<Kept> kept = Ours();
    CHECK(std::any_of(starts.begin(), starts.end(), [&](const std::string &start) { return Holds(kept, start); }));
    CHECK(std::any_of(kept.begin(), kept.end(),
                      [](const Kept &one) { return one.pair.starts_with("run ") || one.pair.starts_with("Doom"); }));
}

TEST_CASE("folders in the backups' folder that Marvolin did not make are left alone and not counted")
{
    struct Planted {
        const char *folder;
        std::vector<const char *> files;
    };
    const std::vector<Planted> planted = {
        {"2020-01-01_10-00-00", {"report.pdf"}},
        {"2099-12-31_23-59-59", {"notes.txt"}},
        {"2021-05-05_05-05-05", {}},
        {"2022-02-02_02-02-02_first", {"database1.txt", "database2.txt", "extra.txt"}},
        {"2023-03-03_03-03-03_n900", {"photo.jpg"}},
        {"2024-04-04_04-04-04_n901", {"database1.txt", "inside/database2.txt"}}, // a folder in it
    };
    struct Case {
        const char *name;
        bool linked; // backups/ a link to another tool's folder
    };
    const Case cases[] = {
        {"planted beside the lists", false},
#ifndef _WIN32
        {"backups a link to another tool's dated folders", true},
#endif
    };
    for (const Case &test : cases) {
        INFO(test.name);
        TestClock clock;
        StartWith("Doom");
        const fs::path backups = PathOf(BackupFolders().front());
        const fs::path other = backups.parent_path() / "another-tool";
        fs::remove_all(other);
        const fs::path where = test.linked ? other : backups;
        for (const Planted &one : planted) {
            fs::create_directories(where / one.folder);
            for (const char *file : one.files)
                WriteBytes(where / one.folder / file, std::string(file) + "\r\n");
        }
        if (test.linked)
            fs::create_directory_symlink(other, backups);
        const std::string first = PairOnDisk();
        ListsDocument lists;
        for (int i = 0; i < 15; ++i) {
            clock.now += kMinute;
            SaveChecked(lists, "save " + std::to_string(i));
        }
        for (const Planted &one : planted) {
            INFO(one.folder);
            CHECK(fs::is_directory(where / one.folder));
            for (const char *file : one.files)
                CHECK(ReadBytes(where / one.folder / file) == std::string(file) + "\r\n");
        }
        const std::vector<Kept> kept = Ours();
        REQUIRE(!kept.empty());
        CHECK(kept.front().pair == first);
        CHECK(kept.front().name.ends_with("_first"));
        CHECK(kept.size() == 11);
        fs::remove_all(other);
    }
}

TEST_CASE("generations an earlier version named by date stay older than every new one")
{
    TestClock clock;
    StartWith("Doom");
    const fs::path backups = PathOf(BackupFolders().front());
    WriteBytes(backups / "2030-01-01_00-00-00_first" / "database1.txt", "Old first\r\n");
    WriteBytes(backups / "2030-01-02_00-00-00" / "database1.txt", "Old second\r\n");
    ListsDocument lists;
    LoadAll(lists);
    for (int i = 0; i < 15; ++i) {
        clock.now += kMinute;
        SaveChecked(lists, "save " + std::to_string(i));
    }
    // Still the first; no new one takes its mark.
    CHECK(ReadBytes(backups / "2030-01-01_00-00-00_first" / "database1.txt") == "Old first\r\n");
    const std::vector<Kept> kept = Ours();
    CHECK(std::none_of(kept.begin(), kept.end(), [](const Kept &one) { return one.name.ends_with("_first"); }));
    CHECK(!fs::exists(backups / "2030-01-02_00-00-00"));
}

TEST_CASE("a list file that shares its bytes with a generation's leaves that generation as it was")
{
    struct Case {
        const char *name;
        bool tool; // util-linux's hardlink over the folder, else a restore with ln
    };
    std::vector<Case> cases = {{"put back with a hard link", false}};
#ifndef _WIN32
    if (std::system("hardlink --version >/dev/null 2>&1") == 0)
        cases.push_back({"linked by hardlink -t", true});
#endif
    for (const Case &test : cases) {
        INFO(test.name);
        TestClock clock;
        StartWith("Doom");
        ListsDocument first;
        SaveChecked(first, "Portal");
        clock.now += kMinute;
        SaveChecked(first, "Myst");
        const std::vector<Kept> before = Ours(); // Doom's pair, Portal's
        REQUIRE(before.size() == 2);
        const fs::path portal = PathOf(BackupFolders().front()) / before.back().name;
        if (test.tool) {
            // The lists as Portal's pair again, then linked to it.
            for (const TGameList list : {TGameList::InProgress, TGameList::Completed})
                WriteBytes(FileOf(list), ReadBytes(portal / FileOf(list).filename()));
            REQUIRE(std::system(("hardlink -t -q '" + PathOf(ListFolder()).string() + "' >/dev/null").c_str()) == 0);
        } else {
            for (const TGameList list : {TGameList::InProgress, TGameList::Completed}) {
                fs::remove(FileOf(list));
                fs::create_hard_link(portal / FileOf(list).filename(), FileOf(list));
            }
        }
#ifndef _WIN32 // Wine counts one name for every file: the list is renamed into place there
        REQUIRE(fs::hard_link_count(FileOf(TGameList::InProgress)) > 1);
#endif
        clock.now += kMinute;
        ListsDocument next;
        LoadAll(next);
        Put(next, "Quake");
        next.Save();
        for (const Kept &one : before) {
            INFO(one.name);
            const fs::path folder = PathOf(BackupFolders().front()) / one.name;
            CHECK(ReadBytes(folder / "database1.txt") + "|" + ReadBytes(folder / "database2.txt") == one.pair);
        }
        CHECK(ReadBytes(FileOf(TGameList::InProgress)) == "Quake\r\n");
    }
}

namespace {

// Holds the first step of a prune (a generation renamed away) taken on
// another thread than the test's until let go, counting the steps others
// take meanwhile.
class HeldPrune {
public:
    HeldPrune()
    {
        WatchSaveSteps([this](const SaveStep &step) {
            std::unique_lock<std::mutex> hold(mutex_);
            if (step.kind == SaveStep::Kind::RenameFolder && step.other.ends_with(".tmp") && !reached_) {
                reached_ = true;
                onOwnThread_ = std::this_thread::get_id() != test_;
                changed_.notify_all();
                if (onOwnThread_)
                    changed_.wait_for(hold, std::chrono::seconds(30), [this] { return letGo_; });
            } else if (reached_ && !letGo_) {
                ++othersWhileHeld_;
            }
        });
    }
    ~HeldPrune()
    {
        LetGo();
        WatchSaveSteps({});
    }
    // Whether a prune reached its first step, on a thread of its own.
    bool Reached()
    {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait_for(hold, std::chrono::seconds(30), [this] { return reached_; });
        return reached_ && onOwnThread_;
    }
    void LetGo()
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }
    int OthersWhileHeld()
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        return othersWhileHeld_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false, onOwnThread_ = false, letGo_ = false;
    int othersWhileHeld_ = 0;
    const std::thread::id test_ = std::this_thread::get_id();
};

// With eleven generations an earlier version kept, a save that keeps one
// more: its thinning, which removes the oldest but the first, held.
void SaveWithThinningHeld(ListsDocument &lists, HeldPrune &held)
{
    StartWith("Doom");
    PlantEarlierGenerations(11);
    LoadAll(lists);
    Put(lists, "Quake");
    lists.Save();
    REQUIRE(held.Reached());
}

} // namespace

TEST_CASE("the thinning follows the save once it has returned, and no save of this or another copy meets it midway")
{
    const TestClock clock;
    const std::string day2 = "day 2\r\n|";
    {
        ListsDocument lists;
        HeldPrune held;
        SaveWithThinningHeld(lists, held);
        // The save has returned with its lists in place; the thinning is held
        // at its first step, every generation still whole.
        CHECK(ReadBytes(FileOf(TGameList::InProgress)) == "Quake\r\n");
        CHECK(fs::exists(PathOf(BackupFolders().front()) / "2020-01-02_12-00-00" / "database1.txt"));
        // Another save of this copy waits for it.
        std::thread second([&lists] {
            Put(lists, "Quake II");
            lists.Save();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CHECK(held.OthersWhileHeld() == 0);
        held.LetGo();
        second.join();
        const std::vector<std::string> generations = Generations();
        CHECK(std::count(generations.begin(), generations.end(), day2) == 0);
        CHECK(std::count(generations.begin(), generations.end(), "<part>") == 0);
        CHECK(std::count(generations.begin(), generations.end(), "Quake\r\n|Half-Life\r\n") == 1);
    }
    {
        ListsDocument lists;
        HeldPrune held;
        SaveWithThinningHeld(lists, held);
        // Another copy's save waits for the lock the thinning holds.
        std::atomic<bool> letGo = false;
        std::thread letter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            letGo = true;
            held.LetGo();
        });
        RunStoppedSave({false, 0});
        const bool waited = letGo;
        letter.join();
        CHECK(waited);
        CHECK(ReadBytes(FileOf(TGameList::Completed)) == kNew[1]);
        const std::vector<std::string> generations = Generations();
        CHECK(std::count(generations.begin(), generations.end(), "<part>") == 0);
        CHECK(std::count(generations.begin(), generations.end(), "Quake\r\n|Half-Life\r\n") == 1);
    }
}

#ifndef _WIN32 // an address-space limit of Linux's
TEST_CASE("a save where no thread can be had still thins the generations, before it returns")
{
    StartWith("Doom");
    PlantEarlierGenerations(11);
    RunStoppedSave({false, 0, true});
    CHECK(ReadBytes(FileOf(TGameList::Completed)) == kNew[1]);
    const std::vector<std::string> generations = Generations();
    CHECK(std::count(generations.begin(), generations.end(), "day 2\r\n|") == 0);
    CHECK(std::count(generations.begin(), generations.end(), "day 3\r\n|") == 1);
    CHECK(std::count(generations.begin(), generations.end(), "<part>") == 0);
}
#endif
