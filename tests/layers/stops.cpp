// SPDX-License-Identifier: GPL-3.0-or-later
// A save stopped at any of its steps, by a kill or by a power loss: the
// next start leaves both lists old or both new, their backups a pair, and
// every generation kept a whole pair, the old lists' one there only once
// the new lists are.
// The same table on Linux and under Wine (whose file system is Linux's:
// the durability of Windows's own is not tried here).
#include "ListsDocument.h"
#include "ListsFolder.h"
#include "StoppedSave.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/SaveSteps.h"

#include <doctest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <map>
#include <set>
#include <vector>

using namespace marvolin;
using namespace marvolin::testing;

namespace {

const std::string kOld[2] = {"old 1\r\nСтарый\r\n", "old 2\r\n"};
const std::string kOlder[2] = {"older 1\r\n", "older 2\r\n"};

struct Generation {
    const std::string *lists;
    const std::string *backups;
};

fs::path BackupOf(TGameList list)
{
    return fs::path(FileOf(list)).concat(".bak");
}

// Another name of the in-progress list, outside its folder: a save must
// write the list over rather than replace it.
fs::path SecondName()
{
    return PathOf(ListFolder()).parent_path() / "second-name.txt";
}

void SetUp(bool writeOver)
{
    StartEmpty();
    fs::remove(SecondName());
    for (const TGameList list : {TGameList::InProgress, TGameList::Completed}) {
        const int i = list == TGameList::InProgress ? 0 : 1;
        WriteBytes(FileOf(list), kOld[i]);
        WriteBytes(BackupOf(list), kOlder[i]);
    }
    if (writeOver)
        fs::create_hard_link(FileOf(TGameList::InProgress), SecondName());
}

bool Holds(const Generation &generation)
{
    return ReadBytes(FileOf(TGameList::InProgress)) == generation.lists[0] &&
           ReadBytes(FileOf(TGameList::Completed)) == generation.lists[1] &&
           ReadBytes(BackupOf(TGameList::InProgress)) == generation.backups[0] &&
           ReadBytes(BackupOf(TGameList::Completed)) == generation.backups[1];
}

// What the folder holds, for a failure's message.
std::string Describe()
{
    std::string said;
    FileBatch::FinishPruning();
    for (const auto &entry : fs::recursive_directory_iterator(PathOf(ListFolder())))
        if (!entry.is_directory())
            said +=
                entry.path().lexically_relative(PathOf(ListFolder())).string() + ": " + ReadBytes(entry.path()) + "|";
    return said;
}

std::string Joined(const std::vector<std::string> &generations)
{
    std::string joined;
    for (const std::string &generation : generations)
        joined += "[" + generation + "] ";
    return joined;
}

// The generations a save may leave, as Generations() tells them: those
// before it, and the lists it replaced once they are replaced.
std::vector<std::string> GenerationsAfter(const std::vector<std::string> &before, const std::string (&replaced)[2],
                                          bool saved)
{
    std::vector<std::string> generations = before;
    if (saved)
        generations.push_back(PairOf(replaced));
    std::sort(generations.begin(), generations.end());
    return generations;
}

// Every file the user may open is whole, of one generation or the other.
bool EachWhole(const Generation &before, const Generation &after)
{
    const auto either = [](const fs::path &path, const std::string &one, const std::string &other) {
        const std::string bytes = ReadBytes(path);
        return bytes == one || bytes == other;
    };
    return either(FileOf(TGameList::InProgress), before.lists[0], after.lists[0]) &&
           either(FileOf(TGameList::Completed), before.lists[1], after.lists[1]) &&
           either(BackupOf(TGameList::InProgress), before.backups[0], after.backups[0]) &&
           either(BackupOf(TGameList::Completed), before.backups[1], after.backups[1]);
}

// What a power loss keeps: a model of a file system, fed the save's steps.
// A file's bytes are on disk once it is flushed; a folder's entries once
// the folder is. Between flushes, the folder's changes reach the disk in
// order, any number of them (as a journalling file system writes them).
class Disk {
public:
    explicit Disk(const std::vector<std::string> &existing)
    {
        for (const std::string &path : existing)
            if (fs::exists(PathOf(path))) {
                const int file = NewFile(ReadBytes(PathOf(path)));
                files_[file].flushed = files_[file].bytes;
                durable_[path] = current_[path] = file;
            }
    }
    void SecondName(const std::string &path, const std::string &of) { durable_[path] = current_[path] = current_[of]; }

    void Take(const SaveStep &step)
    {
        const std::string path(step.path), other(step.other);
        using Kind = SaveStep::Kind;
        switch (step.kind) {
        case Kind::CreateFolder:
            made_.insert(path);
            Record({path, "", kFolder});
            return;
        case Kind::RenameFolder:
            made_.insert(other);
            Record({path, other, kRenamedFolder});
            return;
        case Kind::RemoveFolder:
            Record({path, "", -1});
            return;
        case Kind::Write:
            files_[current_.at(path)].bytes.append(step.bytes);
            return;
        case Kind::FlushFile:
            files_[current_.at(path)].flushed = files_[current_.at(path)].bytes;
            return;
        case Kind::WriteOver:
            files_[current_.at(other)].bytes = files_[current_.at(other)].flushed = files_[current_.at(path)].bytes;
            return;
        case Kind::FlushFolder:
            std::erase_if(pending_, [&](const Change &change) {
                if (FolderOf(change.to.empty() ? change.from : change.to) != path)
                    return false;
                Apply(durable_, change);
                return true;
            });
            return;
        case Kind::Create:
            Record({path, "", NewFile("")});
            return;
        case Kind::Copy: {
            const int copy = NewFile(files_[current_.at(path)].bytes);
            files_[copy].flushed = files_[copy].bytes;
            Record({"", other, copy});
            return;
        }
        case Kind::Link:
            Record({"", other, current_.at(path)});
            return;
        case Kind::Rename:
        case Kind::Replace:
            Record({path, other, current_.at(path)});
            return;
        case Kind::Remove:
            Record({path, "", -1});
            return;
        }
    }

    // The folders as they might stand after a power loss now: the first
    // `changes` of the changes not yet flushed reached the disk.
    std::size_t Unflushed() const { return pending_.size(); }
    // A folder's name maps to kFolder, and a file in a folder the save made
    // is there only while that folder's own name is.
    std::map<std::string, std::string> AfterPowerLoss(std::size_t changes) const
    {
        std::map<std::string, int> names = durable_;
        for (std::size_t i = 0; i < changes; ++i)
            Apply(names, pending_[i]);
        std::map<std::string, std::string> files;
        for (const auto &[name, file] : names) {
            const std::string folder = FolderOf(name);
            if (made_.contains(folder) && (!names.contains(folder) || names.at(folder) != kFolder))
                continue;
            files[name] = file == kFolder ? kFolderMark : files_[file].flushed;
        }
        return files;
    }
    static constexpr const char *kFolderMark = "<folder>";

private:
    struct File {
        std::string bytes, flushed;
    };
    // A change of names: `from` goes, `to` names `file` (either may be none).
    struct Change {
        std::string from, to;
        int file;
    };
    int NewFile(const std::string &bytes)
    {
        files_.push_back({bytes, ""});
        return static_cast<int>(files_.size() - 1);
    }
    static constexpr int kFolder = -2, kRenamedFolder = -3;
    static void Apply(std::map<std::string, int> &names, const Change &change)
    {
        if (change.file == kRenamedFolder) { // the folder and all in it
            std::map<std::string, int> moved;
            for (auto name = names.begin(); name != names.end();)
                if (name->first == change.from || name->first.starts_with(change.from + kPathSeparators[0])) {
                    moved[change.to + name->first.substr(change.from.size())] = name->second;
                    name = names.erase(name);
                } else {
                    ++name;
                }
            names.merge(moved);
            return;
        }
        if (!change.from.empty() && change.to.empty() && change.file != -1) {
            names[change.from] = change.file; // created
            return;
        }
        if (!change.from.empty())
            names.erase(change.from);
        if (!change.to.empty())
            names[change.to] = change.file;
    }
    void Record(const Change &change)
    {
        Apply(current_, change);
        pending_.push_back(change);
    }

    std::vector<File> files_;
    std::set<std::string> made_; // folders the save made
    std::map<std::string, int> current_, durable_;
    std::vector<Change> pending_;
};

void Recreate(const std::map<std::string, std::string> &files)
{
    fs::remove_all(PathOf(ListFolder()));
    fs::create_directories(PathOf(ListFolder()));
    for (const auto &[name, bytes] : files)
        if (bytes == Disk::kFolderMark)
            fs::create_directories(PathOf(name));
        else if (name.starts_with(ListFolder()))
            WriteBytes(PathOf(name), bytes);
}

// Which file stands at a path, as the save's record names it.
std::string IdentityOf(const fs::path &path)
{
#ifdef _WIN32
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool found = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return found ? std::to_string(info.dwVolumeSerialNumber) + ':' + std::to_string(info.nFileIndexHigh) + ':' +
                       std::to_string(info.nFileIndexLow)
                 : std::string();
#else
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino)
                                            : std::string();
#endif
}

// A power loss keeps each file the file it was; recreated, each is a new
// one. The record is made to name them as they now stand: a new file where
// it was made, or where its step moved it; a list written over, or not yet
// replaced, where it is.
void NameRecreatedFiles()
{
    const fs::path record = PathOf(ListFolder()) / "marvolin-save.commit";
    if (!fs::exists(record))
        return;
    std::string_view text;
    const std::string bytes = ReadBytes(record);
    text = bytes;
    const auto line = text.substr(0, text.find('\n') + 1);
    std::string rewritten(line);
    text.remove_prefix(line.size());
    const auto field = [&text] {
        text.remove_prefix(1); // the space
        const std::size_t colon = text.find(':');
        const std::size_t size = std::stoul(std::string(text.substr(0, colon)));
        const std::string value(text.substr(colon + 1, size));
        text.remove_prefix(colon + 1 + size);
        return value;
    };
    const auto put = [&rewritten](const std::string &value) {
        rewritten += " " + std::to_string(value.size()) + ":" + value;
    };
    while (!text.starts_with("end\n")) {
        const std::string how(text.substr(0, text.find(' ')));
        text.remove_prefix(how.size());
        const std::string from = field(), to = field(), size = field(), identity = field();
        text.remove_prefix(1); // the line's end
        const bool made = fs::exists(PathOf(from));
        std::string now = identity.empty() ? "" : IdentityOf(PathOf(made ? from : to));
        if (identity.find('/') != std::string::npos)
            now +=
                "/" + (how == "writeover" || made ? IdentityOf(PathOf(to)) : identity.substr(identity.find('/') + 1));
        rewritten += how;
        put(from);
        put(to);
        put(size);
        put(now);
        rewritten += "\n";
    }
    WriteBytes(record, rewritten + "end\n");
}

// What a load that succeeds says besides, or nothing.
std::string NoticeOfLoad(ListsDocument &lists)
{
    try {
        lists.Load(AnyNumber, [](TGameList) {});
    } catch (const ENotice &notice) {
        return notice.what();
    }
    return {};
}

struct Way {
    const char *name;
    bool writeOver;
    bool laterSave;
};
constexpr Way kWays[] = {
    {"renamed into place, the run's first save", false, false},
    {"renamed into place, a later save", false, true},
    {"written over (a second name), the run's first save", true, false},
    {"written over (a second name), a later save", true, true},
};

} // namespace

TEST_CASE("a save killed at any of its steps is finished, or undone, at the next start")
{
    for (const Way &way : kWays) {
        INFO(std::string(way.name));
        // A first save backs up the lists it replaces; a later one of the
        // run leaves the backups the first took.
        const Generation before = way.laterSave ? Generation{kMiddle, kOld} : Generation{kOld, kOlder};
        const Generation after{kNew, kOld};
        // The run's earlier save kept the lists it replaced.
        const std::vector<std::string> kept =
            way.laterSave ? std::vector<std::string>{PairOf(kOld)} : std::vector<std::string>{};
        const std::string(&replaced)[2] = way.laterSave ? kMiddle : kOld;
        bool killed = true;
        for (int step = 1; killed; ++step) {
            INFO("killed at step " << step);
            SetUp(way.writeOver);
            killed = RunStoppedSave({way.laterSave, step});
            CHECK_MESSAGE(EachWhole(before, after), Describe());
            const std::vector<std::string> generations = Generations();
            CHECK_MESSAGE((generations == GenerationsAfter(kept, replaced, false) ||
                           generations == GenerationsAfter(kept, replaced, true)),
                          Describe() << Joined(generations));

            ListsDocument next; // the next start
            next.Recover();
            CHECK_MESSAGE((Holds(before) || Holds(after)), Describe());
            CHECK_MESSAGE(Generations() == GenerationsAfter(kept, replaced, Holds(after)),
                          Describe() << Joined(Generations()));
            if (!killed)
                CHECK(Holds(after));
            if (way.writeOver)
                CHECK(ReadBytes(SecondName()) == ReadBytes(FileOf(TGameList::InProgress)));
            // Nothing the stopped save left stays in the way of the next, but
            // for an empty file (a save's own, made but not yet locked, looks
            // the same: it goes once it is old).
            next.Save();
            std::set<std::string> names;
            for (const auto &entry : fs::directory_iterator(PathOf(ListFolder())))
                if (entry.is_directory() || fs::file_size(entry.path()) > 0 || !entry.path().string().ends_with(".tmp"))
                    names.insert(entry.path().filename().string());
            FileBatch::FinishPruning();
            for (const auto &entry : fs::directory_iterator(PathOf(ListFolder()) / "backups"))
                names.insert("backups/" + entry.path().extension().string());
            std::string found;
            for (const std::string &name : names)
                found += name + " ";
            CHECK(found == "backups backups/ database1.txt database1.txt.bak database2.txt database2.txt.bak ");
        }
    }
}

// A list's entries as the text of its file.
std::string TextOf(const ListStore &entries)
{
    std::string text;
    for (std::size_t i = 0; i < entries.Count(); ++i)
        text.append(entries.At(i)).append("\r\n");
    return text;
}

TEST_CASE("a program already running loads both lists of one save after another's save was killed at any step")
{
    for (const Way &way : kWays) {
        INFO(std::string(way.name));
        const Generation before = way.laterSave ? Generation{kMiddle, kOld} : Generation{kOld, kOlder};
        bool killed = true;
        for (int step = 1; killed; ++step) {
            INFO("killed at step " << step);
            SetUp(way.writeOver);
            // Started, and showing the lists, before the other save began.
            ListsDocument running;
            running.Recover();
            running.Load(AnyNumber, [](TGameList) {});
            killed = RunStoppedSave({way.laterSave, step});

            running.Load(AnyNumber, [](TGameList) {}); // "Загрузка"
            const std::string shown[2] = {TextOf(running.Entries(TGameList::InProgress)),
                                          TextOf(running.Entries(TGameList::Completed))};
            const bool old = shown[0] == before.lists[0] && shown[1] == before.lists[1];
            const bool now = shown[0] == kNew[0] && shown[1] == kNew[1];
            CHECK_MESSAGE((old || now), "shown: " << shown[0] << "|" << shown[1] << "; " << Describe());
            if (!killed)
                CHECK(now);
            // Its next save keeps what it showed, both lists of one save.
            running.Save();
            CHECK(ReadBytes(FileOf(TGameList::InProgress)) == shown[0]);
            CHECK(ReadBytes(FileOf(TGameList::Completed)) == shown[1]);
        }
    }
}

TEST_CASE("a power loss at any step of a save leaves both lists old or both new at the next start")
{
    for (const Way &way : kWays) {
        if (way.laterSave)
            continue; // a later save takes the same steps, less the backups
        INFO(std::string(way.name));
        SetUp(way.writeOver);
        std::vector<std::string> paths;
        for (const TGameList list : {TGameList::InProgress, TGameList::Completed})
            for (const std::string suffix : {"", ".bak"})
                paths.push_back(ListFilePath(list, TFileUse::Save) + suffix);
        Disk disk(paths);
        if (way.writeOver)
            disk.SecondName("<second name>", paths[0]);
        // Every state a power loss could leave at every step of the save.
        std::vector<std::map<std::string, std::string>> states;
        WatchSaveSteps([&](const SaveStep &step) {
            for (std::size_t changes = 0; changes <= disk.Unflushed(); ++changes)
                states.push_back(disk.AfterPowerLoss(changes));
            disk.Take(step);
        });
        ListsDocument lists;
        FillFromText(lists.Entries(TGameList::InProgress), kNew[0]);
        FillFromText(lists.Entries(TGameList::Completed), kNew[1]);
        lists.Save();
        WatchSaveSteps({});
        for (std::size_t changes = 0; changes <= disk.Unflushed(); ++changes)
            states.push_back(disk.AfterPowerLoss(changes));
        CHECK(states.size() > 20);

        for (std::size_t i = 0; i < states.size(); ++i) {
            INFO("state " << i);
            Recreate(states[i]);
            NameRecreatedFiles();
            ListsDocument next; // the next start
            next.Recover();
            CHECK_MESSAGE((Holds({kOld, kOlder}) || Holds({kNew, kOld})), Describe());
            CHECK_MESSAGE(Generations() == GenerationsAfter({}, kOld, Holds({kNew, kOld})),
                          Describe() << Joined(Generations()));
        }
    }
}

TEST_CASE("a save killed while it removes the oldest generation leaves every generation whole")
{
    // Eleven generations kept already: a save that keeps one more removes
    // the oldest but the first.
    const auto setUp = [] {
        StartEmpty();
        for (const TGameList list : {TGameList::InProgress, TGameList::Completed})
            WriteBytes(FileOf(list), kOld[list == TGameList::InProgress ? 0 : 1]);
        PlantEarlierGenerations(11);
    };
    bool killed = true;
    for (int step = 1; killed; ++step) {
        INFO("killed at step " << step);
        setUp();
        killed = RunStoppedSave({false, step});
        ListsDocument next; // the next start
        next.Recover();
        const std::vector<std::string> generations = Generations();
        CHECK(std::count(generations.begin(), generations.end(), "<part>") == 0);
        CHECK(std::count(generations.begin(), generations.end(), "day 1\r\n|") == 1);
        // The old lists are kept once the new ones are in place; then the
        // oldest but the first goes.
        const bool saved = ReadBytes(FileOf(TGameList::InProgress)) == kNew[0];
        CHECK(std::count(generations.begin(), generations.end(), PairOf(kOld)) == (saved ? 1 : 0));
        CHECK((generations.size() == 11 || (saved && generations.size() == 12)));
        if (!killed)
            CHECK(std::count(generations.begin(), generations.end(), "day 2\r\n|") == 0);
        next.Save();
        bool leftOver = false;
        FileBatch::FinishPruning();
        for (const auto &entry : fs::directory_iterator(PathOf(BackupFolders().front())))
            leftOver = leftOver || entry.path().extension() == ".tmp";
        CHECK(!leftOver);
    }
}

TEST_CASE("a person's restore or clean-up between a kill and the next start never leaves the lists mixed")
{
    struct Action {
        const char *name;
        bool restore; // a pair copied over the lists (in place, as cp does); else the new files deleted
    };
    const Action actions[] = {{"the leftover new files deleted", false}, {"another pair copied over the lists", true}};
    const std::string restored[2] = {"restored 1\r\n", "restored 2 is longer\r\n"};
    for (const Way &way : kWays) {
        int putBack = 0;
        for (const Action &action : actions) {
            INFO(std::string(way.name));
            INFO(std::string(action.name));
            const Generation before = way.laterSave ? Generation{kMiddle, kOld} : Generation{kOld, kOlder};
            bool killed = true;
            for (int step = 1; killed; ++step) {
                INFO("killed at step " << step);
                SetUp(way.writeOver);
                killed = RunStoppedSave({way.laterSave, step});
                if (!killed || !fs::exists(PathOf(ListFolder()) / "marvolin-save.commit"))
                    continue;
                if (action.restore) {
                    WriteBytes(FileOf(TGameList::InProgress), restored[0]);
                    WriteBytes(FileOf(TGameList::Completed), restored[1]);
                } else {
                    for (const auto &entry : fs::directory_iterator(PathOf(ListFolder())))
                        if (entry.path().extension() == ".tmp")
                            fs::remove(entry.path());
                }
                const std::string expectedRestored = PairOf(restored);
                ListsDocument next; // the next start
                const std::string said = NoticeOfLoad(next);
                const std::string lists =
                    ReadBytes(FileOf(TGameList::InProgress)) + "|" + ReadBytes(FileOf(TGameList::Completed));
                const bool whole = lists == before.lists[0] + "|" + before.lists[1] || lists == PairOf(kNew) ||
                                   (action.restore && lists == expectedRestored);
                CHECK_MESSAGE(whole, lists << "; said: " << said << "; " << Describe());
                // A list already put in place whose partner's new file was
                // deleted is put back from the pair the save replaced, and
                // kept under a name the message gives.
                if (!action.restore && ReadBytes(FileOf(TGameList::InProgress)) == before.lists[0] &&
                    said.find("were put back as they were before it") != std::string::npos) {
                    bool kept = false;
                    for (const auto &entry : fs::directory_iterator(PathOf(ListFolder())))
                        kept = kept || (entry.path().filename().string().starts_with("database1.txt.stopped-save-") &&
                                        ReadBytes(entry.path()) == kNew[0]);
                    CHECK_MESSAGE(kept, Describe());
                    CHECK(said.find(".stopped-save-") != std::string::npos);
                    // Saving goes on, and leaves what was kept alone.
                    CHECK_NOTHROW(next.Save());
                    CHECK(ReadBytes(FileOf(TGameList::Completed)) == before.lists[1]);
                    CHECK(Describe().find(".stopped-save-") != std::string::npos);
                    ++putBack;
                }
                // What the person put there stays, and the user is told why
                // the save was not finished.
                if (action.restore) {
                    CHECK(lists == expectedRestored);
                    CHECK(said.find("was changed or removed since") != std::string::npos);
                }
            }
        }
        // At least the kill that leaves one list in place and not the other.
        CHECK_MESSAGE(putBack >= 1, way.name);
    }
}

TEST_CASE("a stopped save's file that a person replaced by another of the same size is not followed, and both stay")
{
    // Another file put in its place (written beside it and renamed over
    // it): the same size, another file.
    const auto replace = [](const fs::path &path) {
        const std::string theirs(fs::file_size(path), 'x');
        const fs::path beside = fs::path(path).concat(".theirs");
        WriteBytes(beside, theirs);
        fs::rename(beside, path);
        return theirs;
    };
    for (const Way &way : kWays)
        for (const bool listItself : {false, true}) {
            INFO(std::string(way.name) << (listItself ? ", the list replaced" : ", its new file replaced"));
            const Generation before = way.laterSave ? Generation{kMiddle, kOld} : Generation{kOld, kOlder};
            int tried = 0;
            bool killed = true;
            for (int step = 1; killed; ++step) {
                INFO("killed at step " << step);
                SetUp(way.writeOver);
                killed = RunStoppedSave({way.laterSave, step});
                fs::path newFile;
                for (const auto &entry : fs::directory_iterator(PathOf(ListFolder())))
                    if (entry.path().filename().string().starts_with("database2.txt.") &&
                        entry.path().extension() == ".tmp" && fs::file_size(entry.path()) > 0)
                        newFile = entry.path();
                if (!killed || !fs::exists(PathOf(ListFolder()) / "marvolin-save.commit") || newFile.empty())
                    continue;
                ++tried;
                const std::string theirs = replace(listItself ? FileOf(TGameList::Completed) : newFile);
                ListsDocument next; // the next start
                const std::string said = NoticeOfLoad(next);
                CHECK_MESSAGE(said.find("was changed or removed since") != std::string::npos, said);
                const std::string list1 = ReadBytes(FileOf(TGameList::InProgress)),
                                  list2 = ReadBytes(FileOf(TGameList::Completed));
                bool keptTheirs = false, keptNew = false;
                for (const auto &entry : fs::directory_iterator(PathOf(ListFolder()))) {
                    if (entry.is_directory())
                        continue;
                    keptTheirs = keptTheirs ||
                                 (entry.path() != FileOf(TGameList::Completed) && ReadBytes(entry.path()) == theirs);
                    keptNew = keptNew || entry.path().filename().string().starts_with("database2.txt.stopped-save-");
                }
                if (listItself) {
                    // The person's list stays, and the save's new one is kept.
                    CHECK(list2 == theirs);
                    CHECK((list1 == before.lists[0] || list1 == kNew[0]));
                    CHECK(keptNew);
                } else {
                    // Never followed into the lists: a whole pair, the
                    // person's file kept.
                    const std::string pair = list1 + "|" + list2;
                    CHECK_MESSAGE((pair == before.lists[0] + "|" + before.lists[1] || pair == PairOf(kNew)),
                                  Describe());
                    CHECK(keptTheirs);
                }
            }
            CHECK(tried > 0);
        }
}
