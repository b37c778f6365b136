// The generations of a batch's files: their names, their order, making one
// and pruning them.
#include "Generations.h"

#include "BatchSteps.h"
#include "Disk.h"
#include "Leftovers.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace marvolin::batch {

namespace {

// The generations kept besides the first.
constexpr std::size_t kNewestGenerations = 10;
constexpr std::string_view kFirstMark = "_first";

// Where a generation's name sorts: by its time, then in a second, the
// first ever, the one without a number, then by number.
std::pair<std::string, std::size_t> GenerationOrder(const std::string &name)
{
    constexpr std::size_t kStampSize = 19;
    std::size_t number = 1;
    if (name.ends_with(kFirstMark))
        number = 0;
    else if (name.size() > kStampSize)
        std::from_chars(name.data() + kStampSize + 1, name.data() + name.size(), number);
    return {name.substr(0, kStampSize), number};
}

} // namespace

// The local date and time ("2027-01-02_07-48-35"), then "_2", "_3"... for
// another of the same second, and "_first" for the first one kept.
bool IsGenerationName(std::string_view name)
{
    constexpr std::string_view kStamp = "0000-00-00_00-00-00";
    if (name.size() < kStamp.size())
        return false;
    for (std::size_t i = 0; i < kStamp.size(); ++i)
        if (kStamp[i] == '0' ? name[i] < '0' || name[i] > '9' : name[i] != kStamp[i])
            return false;
    name.remove_prefix(kStamp.size());
    if (name.ends_with(kFirstMark))
        name.remove_suffix(kFirstMark.size());
    return name.empty() ||
           (name.size() > 1 && name[0] == '_' && name.find_first_not_of("0123456789", 1) == std::string_view::npos);
}

bool IsFirstGeneration(std::string_view name)
{
    return name.ends_with(kFirstMark);
}

bool IsGenerationLeftover(const std::string &name)
{
    const std::string stem = name.substr(0, name.find('.'));
    return IsGenerationName(stem) && IsTemporaryOf(name, stem);
}

// By date and time, then in a second, the first ever, the one without a
// number, then by number.
std::vector<std::string> GenerationsIn(const std::string &folder)
{
    std::vector<std::string> names = disk::FolderEntries(folder, true);
    std::erase_if(names, [](const std::string &name) { return !IsGenerationName(name); });
    std::sort(names.begin(), names.end(), [](const std::string &one, const std::string &other) {
        return GenerationOrder(one) < GenerationOrder(other);
    });
    return names;
}

// Now, numbered after any other of the same second.
std::string NewGenerationName(const std::string &folder, bool first)
{
    const std::string stamp = disk::LocalTimeName();
    std::size_t last = 0; // "_first" counts as 0, the bare time as 1
    bool taken = false;
    for (const std::string &name : GenerationsIn(folder))
        if (name.starts_with(stamp)) {
            taken = true;
            last = std::max(last, GenerationOrder(name).second);
        }
    if (!taken)
        return first ? stamp + std::string(kFirstMark) : stamp;
    return stamp + "_" + std::to_string(last + 1);
}

int RemoveGeneration(const std::string &folder)
{
    for (const std::string &name : disk::FolderEntries(folder, false)) {
        Tell(SaveStep::Kind::Remove, InFolder(folder, name));
        if (const int error = disk::Remove(InFolder(folder, name)))
            return error;
    }
    Tell(SaveStep::Kind::RemoveFolder, folder);
    return disk::RemoveFolder(folder);
}

// The first generation and the newest others stay. One to go is renamed
// away whole before its files go, so that none is ever seen in part.
void PruneGenerations(const std::string &folder)
{
    std::vector<std::string> names = GenerationsIn(folder);
    const auto first =
        std::find_if(names.begin(), names.end(), [](const std::string &name) { return name.ends_with(kFirstMark); });
    names.erase(first != names.end() ? first : names.begin()); // without a first, the oldest stands for it
    if (names.size() <= kNewestGenerations)
        return;
    names.resize(names.size() - kNewestGenerations);
    std::vector<std::string> going;
    for (const std::string &name : names) {
        const std::string temporary = TemporaryName(InFolder(folder, name));
        Tell(SaveStep::Kind::RenameFolder, InFolder(folder, name), temporary);
        if (disk::RenameFolder(InFolder(folder, name), temporary) == 0)
            going.push_back(temporary);
    }
    Tell(SaveStep::Kind::FlushFolder, folder);
    if (disk::FlushFolder(folder) != 0)
        return; // they go with the next save's leftovers
    for (const std::string &temporary : going)
        RemoveGeneration(temporary);
}

std::string SameKept(const std::string &place, const std::vector<std::string> &names, const std::vector<Kept> &kept)
{
    for (const std::string &name : names) {
        const std::string folder = InFolder(place, name);
        const std::vector<std::string> files = disk::FolderEntries(folder, false);
        const auto sameSize = [&](const Kept &one) {
            std::uint64_t size = 0;
            return std::find(files.begin(), files.end(), one.name) != files.end() &&
                   disk::SizeOf(InFolder(folder, one.name), size) && size == one.size;
        };
        if (files.size() == kept.size() && std::all_of(kept.begin(), kept.end(), sameSize) &&
            std::all_of(kept.begin(), kept.end(),
                        [&](const Kept &one) { return disk::SameBytes(InFolder(folder, one.name), one.from); }))
            return name;
    }
    return {};
}

int MakeGenerationIn(const std::string &place, const std::vector<Kept> &kept, std::string &name,
                     std::string &temporary, std::string &failedPath)
{
    name = NewGenerationName(place, GenerationsIn(place).empty());
    const std::string final = InFolder(place, name);
    int error = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = TemporaryName(final);
        Tell(SaveStep::Kind::CreateFolder, temporary);
        if ((error = disk::MakeFolder(temporary)) != disk::kNameTaken)
            break;
    }
    failedPath = final;
    if (error != 0) {
        temporary.clear();
        return error;
    }
    for (const Kept &one : kept) {
        const std::string to = InFolder(temporary, one.name);
        Tell(one.copy ? SaveStep::Kind::Copy : SaveStep::Kind::Link, one.from, to);
        if ((error = disk::LinkOrCopy(one.from, to, one.copy)) != 0) {
            failedPath = InFolder(final, one.name);
            RemoveGeneration(temporary);
            temporary.clear();
            return error;
        }
    }
    return 0;
}

} // namespace marvolin::batch
