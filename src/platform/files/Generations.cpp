// SPDX-License-Identifier: GPL-3.0-or-later
// The generations of a batch's files: their names, their order, making one
// and thinning them.
#include "Generations.h"

#include "BatchSteps.h"
#include "Disk.h"
#include "Leftovers.h"
#include "files/Clock.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

namespace marvolin::batch {

void RemoveGenerationLeftovers(const std::string &place)
{
    for (const std::string &name : disk::FolderEntries(place, true))
        if (IsGenerationLeftover(name))
            RemoveGeneration(InFolder(place, name));
}

namespace {

constexpr std::string_view kStamp = "0000-00-00_00-00-00";
constexpr std::string_view kFirstMark = "_first";
constexpr std::string_view kStartMark = "_start";
constexpr std::string_view kUnseenMark = "_unseen";
constexpr std::string_view kTurnMark = "_n";

bool TakeMark(std::string_view &rest, std::string_view mark)
{
    if (!rest.ends_with(mark))
        return false;
    rest.remove_suffix(mark.size());
    return true;
}

bool TakeNumber(std::string_view text, std::uint64_t &number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size() && number > 0;
}

// Oldest first: an earlier version's by date and time, then within a
// second the first, the one without a number, then by number; then ours
// by their turn.
auto OrderOf(const GenerationName &name)
{
    return std::make_tuple(name.sequence, name.sequence == 0 ? name.stamp : std::string(),
                           name.first ? 0 : name.sameSecond);
}

} // namespace

// "2027-01-02_07-48-35_n42", then "_start" or "_unseen", then "_first";
// an earlier version's "2027-01-02_07-48-35", "..._2", "..._first".
bool ParseGenerationName(std::string_view name, GenerationName &parsed)
{
    parsed = {};
    if (name.size() < kStamp.size())
        return false;
    for (std::size_t i = 0; i < kStamp.size(); ++i)
        if (kStamp[i] == '0' ? name[i] < '0' || name[i] > '9' : name[i] != kStamp[i])
            return false;
    parsed.stamp = name.substr(0, kStamp.size());
    std::string_view rest = name.substr(kStamp.size());
    parsed.first = TakeMark(rest, kFirstMark);
    parsed.unseen = TakeMark(rest, kUnseenMark);
    parsed.start = !parsed.unseen && TakeMark(rest, kStartMark);
    if (rest.starts_with(kTurnMark))
        return TakeNumber(rest.substr(kTurnMark.size()), parsed.sequence);
    if (parsed.start || parsed.unseen)
        return false;
    parsed.sameSecond = 1;
    return rest.empty() || (rest.starts_with('_') && TakeNumber(rest.substr(1), parsed.sameSecond));
}

std::string GenerationNameOf(const GenerationName &name)
{
    std::string text = name.stamp + std::string(kTurnMark) + std::to_string(name.sequence);
    if (name.unseen)
        text += kUnseenMark;
    else if (name.start)
        text += kStartMark;
    if (name.first)
        text += kFirstMark;
    return text;
}

bool IsGenerationName(std::string_view name)
{
    GenerationName parsed;
    return ParseGenerationName(name, parsed);
}

bool IsFirstGeneration(std::string_view name)
{
    GenerationName parsed;
    return ParseGenerationName(name, parsed) && parsed.first;
}

bool IsGenerationLeftover(const std::string &name)
{
    const std::string stem = name.substr(0, name.find('.'));
    return IsGenerationName(stem) && IsTemporaryOf(name, stem);
}

std::vector<std::string> GenerationsIn(const std::string &place, const std::vector<std::string> &files)
{
    std::vector<std::pair<GenerationName, std::string>> found;
    for (const std::string &name : disk::FolderEntries(place, true)) {
        GenerationName parsed;
        if (!ParseGenerationName(name, parsed))
            continue;
        const std::string folder = InFolder(place, name);
        const std::vector<std::string> inside = disk::FolderEntries(folder, false);
        const bool ours = !inside.empty() && disk::EntryCount(folder) == inside.size() &&
                          std::all_of(inside.begin(), inside.end(), [&](const std::string &file) {
                              return std::find(files.begin(), files.end(), file) != files.end();
                          });
        if (ours)
            found.emplace_back(std::move(parsed), name);
    }
    std::sort(found.begin(), found.end(),
              [](const auto &one, const auto &other) { return OrderOf(one.first) < OrderOf(other.first); });
    std::vector<std::string> names;
    for (auto &one : found)
        names.push_back(std::move(one.second));
    return names;
}

std::string NewGenerationName(const std::vector<std::string> &names, Marks marks)
{
    GenerationName name;
    name.stamp = LocalTimeName(Now());
    for (const std::string &other : names) {
        GenerationName parsed;
        if (ParseGenerationName(other, parsed))
            name.sequence = std::max(name.sequence, parsed.sequence);
    }
    ++name.sequence;
    name.first = names.empty();
    name.start = marks.start;
    name.unseen = marks.unseen;
    return GenerationNameOf(name);
}

int RemoveGeneration(const std::string &folder)
{
    for (const std::string &name : disk::FolderEntries(folder, false)) {
        TellWatcher(SaveStep::Kind::Remove, InFolder(folder, name));
        if (const int error = disk::Remove(InFolder(folder, name)))
            return error;
    }
    TellWatcher(SaveStep::Kind::RemoveFolder, folder);
    return disk::RemoveFolder(folder);
}

namespace {

constexpr std::size_t kNewest = 10;
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kMonth = 30 * kDay;
constexpr std::int64_t kYear = 365 * kDay;

// When each was made, as far as the order allows, read one of two ways; a
// generation stays where either reading keeps it.
//  - Ahead: a clock set ahead and back again. Each no later than the next
//    one, nor than now.
//  - Behind: a clock set back, for one save or a few. The longest run of
//    generations whose dates rise with their turn is taken as dated right,
//    and now no earlier than the newest of them; the others (misdated) stand
//    for no span. Either reading alone squeezes what the other clock dated
//    into the span of one wrong date.
enum class WrongClock { Ahead, Behind };
constexpr std::int64_t kMisdated = std::numeric_limits<std::int64_t>::min();

std::vector<std::int64_t> TimesIfAhead(const std::vector<GenerationName> &generations, std::int64_t now)
{
    std::vector<std::int64_t> times(generations.size());
    std::int64_t later = now;
    for (std::size_t i = generations.size(); i-- > 0;) {
        const std::int64_t made = FromLocalTimeName(generations[i].stamp);
        later = times[i] = made < 0 ? later : std::min(made, later);
    }
    return times;
}

std::vector<std::int64_t> TimesIfBehind(const std::vector<GenerationName> &generations, std::int64_t &now)
{
    // The longest run of rising dates, by patience: ends[k] is the turn
    // ending the best run of k + 1 found so far, before[i] the turn ahead of
    // i in its run.
    std::vector<std::int64_t> made(generations.size(), kMisdated);
    std::vector<std::size_t> ends, before(generations.size(), SIZE_MAX);
    for (std::size_t i = 0; i < generations.size(); ++i) {
        made[i] = FromLocalTimeName(generations[i].stamp);
        if (made[i] < 0)
            continue;
        const auto at = std::upper_bound(ends.begin(), ends.end(), made[i],
                                         [&](std::int64_t date, std::size_t end) { return date < made[end]; });
        before[i] = at == ends.begin() ? SIZE_MAX : *(at - 1);
        if (at == ends.end())
            ends.push_back(i);
        else
            *at = i;
    }
    std::vector<std::int64_t> times(generations.size(), kMisdated);
    for (std::size_t i = ends.empty() ? SIZE_MAX : ends.back(); i != SIZE_MAX; i = before[i])
        times[i] = made[i];
    if (!ends.empty())
        now = std::max(now, made[ends.back()]);
    return times;
}

// The span a generation of this age stands for: a day within a month, a
// week within a year, then a month.
std::pair<int, std::int64_t> SpanOf(std::int64_t made, std::int64_t now)
{
    const std::int64_t age = now - made, day = made / kDay;
    if (age < kMonth)
        return {0, day};
    if (age < kYear)
        return {1, (day + 3) / 7}; // weeks from a Monday
    const std::string stamp = LocalTimeName(made);
    return {2, std::stoll(stamp.substr(0, 4)) * 12 + std::stoll(stamp.substr(5, 2))};
}

// At most kMostKept besides the first: the oldest go, those a run never
// saw last, the newest never.
void Bound(const std::vector<GenerationName> &generations, std::vector<bool> &kept, std::size_t first,
           std::size_t newest)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < newest; ++i)
        if (kept[i] && i != first)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t one, std::size_t other) {
        return !generations[one].unseen && generations[other].unseen;
    });
    std::size_t count = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true)) - 1;
    for (std::size_t i = 0; i < order.size() && count > kMostKept; ++i, --count)
        kept[order[i]] = false;
}

} // namespace

namespace {
// The first, the newest, a run's starting pair and an unseen one within a
// day, and each span's oldest (or its oldest the run never saw), by one
// reading of when each was made.
void KeepBySpans(const std::vector<GenerationName> &generations, std::int64_t now, WrongClock wrong, std::size_t first,
                 std::size_t newest, std::vector<bool> &kept)
{
    const std::vector<std::int64_t> times =
        wrong == WrongClock::Ahead ? TimesIfAhead(generations, now) : TimesIfBehind(generations, now);
    std::map<std::pair<int, std::int64_t>, std::size_t> spans;
    for (std::size_t i = 0; i < generations.size(); ++i) {
        const GenerationName &one = generations[i];
        if (i == first || i >= newest)
            kept[i] = true;
        if (times[i] == kMisdated)
            continue;
        if ((one.start || one.unseen) && now - times[i] < kDay)
            kept[i] = true;
        const auto [span, taken] = spans.try_emplace(SpanOf(times[i], now), i);
        if (!taken && one.unseen && !generations[span->second].unseen)
            span->second = i;
    }
    for (const auto &[span, i] : spans)
        kept[i] = true;
}
} // namespace

std::vector<bool> GenerationsKept(const std::vector<GenerationName> &generations, std::int64_t now)
{
    const std::size_t count = generations.size();
    std::vector<bool> kept(count, false);
    if (count == 0)
        return kept;
    // Without a first (an earlier version's), the oldest stands for it.
    const auto marked = std::find_if(generations.begin(), generations.end(), [](const auto &one) { return one.first; });
    const std::size_t first = marked == generations.end() ? 0 : static_cast<std::size_t>(marked - generations.begin());
    const std::size_t newest = count > kNewest ? count - kNewest : 0;
    for (const WrongClock wrong : {WrongClock::Ahead, WrongClock::Behind})
        KeepBySpans(generations, now, wrong, first, newest, kept);
    Bound(generations, kept, first, newest);
    return kept;
}

void PruneGenerations(const std::string &place, const std::vector<std::string> &names, std::int64_t now)
{
    std::vector<GenerationName> parsed(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        ParseGenerationName(names[i], parsed[i]);
    const std::vector<bool> kept = GenerationsKept(parsed, now);
    std::vector<std::string> going;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (kept[i])
            continue;
        const std::string temporary = TemporaryName(InFolder(place, names[i]));
        TellWatcher(SaveStep::Kind::RenameFolder, InFolder(place, names[i]), temporary);
        if (disk::RenameFolder(InFolder(place, names[i]), temporary) == 0)
            going.push_back(temporary);
    }
    if (going.empty())
        return;
    TellWatcher(SaveStep::Kind::FlushFolder, place);
    if (disk::FlushFolder(place) != 0)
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

int MakeGenerationIn(const std::string &place, const std::vector<Kept> &kept, const std::string &name,
                     std::string &temporary, std::string &failedPath)
{
    const std::string final = InFolder(place, name);
    int error = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporary = TemporaryName(final);
        TellWatcher(SaveStep::Kind::CreateFolder, temporary);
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
        TellWatcher(one.copy ? SaveStep::Kind::Copy : SaveStep::Kind::Link, one.from, to);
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
