// SPDX-License-Identifier: GPL-3.0-or-later
// How well the rule that tells an old list's code page does against a
// general detector (uchardet, Mozilla's, as Debian ships it) on the same
// lists, and how long each takes. What counts is what the user sees: the
// titles as written, or not. Where uchardet gives no answer, the user's own
// code page stands, as it does for the rule.
//
//   bench_codepage_detectors [ROUNDS]
#include "../tests/cases/LegacyLists.h"
#include "HeldOutLists.h"
#include "OtherDesktopLists.h"
#include "store/LegacyCodePage.h"

#include <uchardet/uchardet.h>
#ifdef MARVOLIN_ICU
#include <unicode/ucsdet.h>
#endif

#include <iconv.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace marvolin;
using cases::LegacyList;

namespace {

// Returns `bytes` recoded, or a short text in angle brackets where iconv has no such converter or
// stops at a byte or character it can't convert. For a whole list that text can never pass for a
// right reading: the expected text ends each title with a line feed and the marker has none. So a
// failed conversion simply counts as misread.
std::string Converted(const std::string &bytes, const std::string &from, const std::string &to)
{
    const iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return "<no converter for " + from + ">";
    // Four bytes of room for each input byte and 16 more: a title of 10 bytes gets 56. Running out
    // of room would make iconv fail, and the text would come back as the marker.
    std::string out(bytes.size() * 4 + 16, '\0');
    // iconv takes a pointer to non-const input, hence the cast. It moves `in` and `at` forward and
    // counts both lengths down as it goes.
    char *in = const_cast<char *>(bytes.data()), *at = out.data();
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    const bool failed = iconv(converter, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1);
    // With no input, iconv writes whatever closing sequence a stateful encoding needs. That takes
    // room too, so it comes before `outLeft` is used for the final length.
    iconv(converter, nullptr, nullptr, &at, &outLeft);
    iconv_close(converter);
    if (failed)
        return "<not " + from + ">";
    // Cuts off the unused zero bytes; left in, they would make every comparison with the expected
    // text fail.
    out.resize(out.size() - outLeft);
    return out;
}

// For one reader over a whole table: the lists it read exactly as written, and the sum of its mean
// times per list.
struct Tally {
    int right = 0;
    double microseconds = 0;
};

// The mean time of one call, in microseconds, from a single clock reading around all the rounds,
// so that short work isn't lost in the clock's own cost. `rounds` must be at least 1, as the total
// is divided by it.
template <class Work> double Microseconds(int rounds, Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        work();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Prints a table row for each list and a closing row of totals. The range must not be empty, since
// the mean times are divided by the number of lists.
void Measure(const char *heading, const LegacyList *begin, const LegacyList *end, int rounds)
{
    std::printf("\n### %s\n\n| list | written in | desktop | the rule | uchardet |\n|---|---:|---:|---|---|\n",
                heading);
    Tally rule, detector;
    int lists = 0;
    for (const LegacyList *list = begin; list != end; ++list, ++lists) {
        std::string written, entries;
        // Builds the list twice: `written` in UTF-8, the text to get back, and `entries` in the
        // old code page, the bytes the readers are given.
        for (const std::string &title : list->titles) {
            written += title + '\n';
            entries += Converted(title, "UTF-8", "CP" + std::to_string(list->writtenIn)) + '\n';
        }
        int decided = 0;
        // Only the decision is timed; turning the entries into UTF-8 comes after, as it does for
        // uchardet below.
        rule.microseconds += Microseconds(rounds, [&] { decided = DecideLegacyCodePage(entries, list->desktop); });
        std::string ours;
        LegacyToUtf8(entries, decided, ours);
        std::string charset;
        detector.microseconds += Microseconds(rounds, [&] {
            uchardet_t detect = uchardet_new();
            uchardet_handle_data(detect, entries.data(), entries.size());
            uchardet_data_end(detect);
            // The name belongs to the detector, so it is copied into `charset` before the detector
            // is deleted.
            charset = uchardet_get_charset(detect);
            uchardet_delete(detect);
        });
        const std::string theirs =
            Converted(entries, charset.empty() ? "CP" + std::to_string(list->desktop) : charset, "UTF-8");
        // Right means the whole list equal byte for byte; one wrong letter in one title loses it.
        rule.right += ours == written;
        detector.right += theirs == written;
        std::printf("| %s | %d | %d | %s %d | %s %s |\n", list->name, list->writtenIn, list->desktop,
                    ours == written ? "right," : "wrong,", decided, theirs == written ? "right," : "wrong,",
                    charset.empty() ? "(none: the desktop's)" : charset.c_str());
    }
    std::printf("| **read as written** | | | **%d of %d**, %.1f µs a list | **%d of %d**, %.1f µs a list |\n",
                rule.right, lists, rule.microseconds / lists, detector.right, lists, detector.microseconds / lists);
}

// The same calls as in Measure, untimed; an empty name means uchardet has no answer.
std::string Uchardet(const std::string &entries)
{
    uchardet_t detect = uchardet_new();
    uchardet_handle_data(detect, entries.data(), entries.size());
    uchardet_data_end(detect);
    std::string charset = uchardet_get_charset(detect);
    uchardet_delete(detect);
    return charset;
}

// Gives an empty name when ICU finds no match or reports an error, and also in a build without
// MARVOLIN_ICU. The ICU column then shows what the desktop's own code page alone would read.
std::string Icu(const std::string &entries)
{
#ifdef MARVOLIN_ICU
    // ICU calls do nothing once `status` holds a failure, so one check after the last of them is
    // enough.
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    ucsdet_setText(detector, entries.data(), static_cast<int32_t>(entries.size()), &status);
    const UCharsetMatch *match = ucsdet_detect(detector, &status);
    std::string name = match && U_SUCCESS(status) ? ucsdet_getName(match, &status) : "";
    ucsdet_close(detector);
    return U_SUCCESS(status) ? name : "";
#else
    (void)entries;
    return "";
#endif
}

// One group's tally: lists read, and how many each reads as written.
struct Group {
    // The name comes first so that a group can be made from its name alone, with its counts at
    // zero.
    const char *name;
    int lists = 0, rule = 0, uchardet = 0, icu = 0;
};

// Reads a held-out list, written in `writtenIn`, on a desktop of `codePage`
// by the rule and by the detectors, and counts it in `group`; a misread by
// the rule is noted in `misread`.
void ReadOn(const char *language, int writtenIn, const std::vector<std::string> &titles, const char *desktop,
            int codePage, Group &group, std::string &misread)
{
    std::string written, entries;
    for (const std::string &title : titles) {
        written += title + '\n';
        entries += Converted(title, "UTF-8", "CP" + std::to_string(writtenIn)) + '\n';
    }
    ++group.lists;
    std::string ours;
    const int decided = DecideLegacyCodePage(entries, codePage);
    LegacyToUtf8(entries, decided, ours);
    group.rule += ours == written;
    if (ours != written)
        misread += std::string("| ") + language + " (" + std::to_string(writtenIn) + ") | " + desktop + " | " +
                   std::to_string(decided) + " |\n";
    // Pairs each detector's answer with the count it adds to. An empty answer falls back to the
    // desktop's code page, so a detector that says nothing still scores where that page is the
    // right one.
    for (auto [detector, right] : {std::pair{Uchardet(entries), &group.uchardet}, {Icu(entries), &group.icu}})
        *right += Converted(entries, detector.empty() ? "CP" + std::to_string(codePage) : detector, "UTF-8") == written;
}

// `misread` holds finished table rows, gathered by ReadOn; its table is left out when there are
// none.
void PrintGroups(const char *heading, const Group *begin, const Group *end, const std::string &misread)
{
    std::printf("\n### %s\n\n| group | the rule | uchardet | ICU |\n|---|---|---|---|\n", heading);
    for (const Group *group = begin; group != end; ++group)
        std::printf("| %s | **%d/%d** | %d | %d |\n", group->name, group->rule, group->lists, group->uchardet,
                    group->icu);
    if (!misread.empty())
        std::printf("\nMisread by the rule:\n\n| list | desktop | read as |\n|---|---|---|\n%s", misread.c_str());
}

// The held-out lists on their writers' desktops and on English, unset and
// Russian ones: how many of each group read as written.
void MeasureHeldOut()
{
    // The order matters: ReadOn is handed a group by index, 2 more for CJK and 1 more for a
    // desktop not the writer's own. A CJK list on an English desktop goes to 2 + 1 = 3, the last.
    Group groups[] = {{"non-CJK, the writer's own desktop"},
                      {"non-CJK, English, unset and Russian desktops"},
                      {"CJK, the writer's own desktop"},
                      {"CJK, English, unset and Russian desktops"}};
    std::string misread;
    for (const heldout::List &list : heldout::kLists) {
        const bool cjk = IsDoubleByteCodePage(list.writtenIn);
        // English is 1252; an unset language and Russian are 1251.
        const std::pair<const char *, int> desktops[] = {
            {"own", list.writtenIn}, {"English", 1252}, {"unset", kDefaultLegacyCodePage}, {"Russian", 1251}};
        for (const auto &[desktop, codePage] : desktops) {
            const bool ownDesktop = std::string(desktop) == "own";
            // A list written in 1252 is read as "own", unset and Russian, with English skipped;
            // one written in 1251 only as "own" and English.
            if (!ownDesktop && codePage == list.writtenIn)
                continue; // the writer's desktop is counted once
            ReadOn(list.language, list.writtenIn, list.titles, desktop, codePage,
                   groups[(cjk ? 2 : 0) + (ownDesktop ? 0 : 1)], misread);
        }
    }
    PrintGroups("Held-out lists (bench/HeldOutLists.h: titles the rules were not made on)", std::begin(groups),
                std::end(groups), misread);
}

// The second held-out set on its writers' desktops and on every other one
// of its desktops.
void MeasureOtherDesktops()
{
    Group groups[] = {{"non-CJK, the writer's own desktop"},
                      {"non-CJK, other desktops"},
                      {"CJK, the writer's own desktop"},
                      {"CJK, other desktops"}};
    std::string misread;
    for (const otherdesktops::List &list : otherdesktops::kLists) {
        const bool cjk = IsDoubleByteCodePage(list.writtenIn);
        // The writer's own desktop is read here whether or not kDesktops has it, and the loop
        // below leaves out its code page, so it isn't counted again.
        ReadOn(list.language, list.writtenIn, list.titles, "own", list.writtenIn, groups[cjk ? 2 : 0], misread);
        for (const otherdesktops::Desktop &desktop : otherdesktops::kDesktops)
            if (desktop.codePage != list.writtenIn)
                ReadOn(list.language, list.writtenIn, list.titles, desktop.name, desktop.codePage, groups[cjk ? 3 : 1],
                       misread);
    }
    PrintGroups("Held-out lists on other desktops (bench/OtherDesktopLists.h: German, Polish, Greek, Turkish, "
                "Japanese, Chinese, Korean... desktops)",
                std::begin(groups), std::end(groups), misread);
}

} // namespace

int main(int argc, char *argv[])
{
    // The rounds steady the times of the first two tables; the held-out lists are read once on
    // each desktop and not timed.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    Measure("Each list on its writer's own desktop, and Russian lists on others", std::begin(cases::kOwnDesktopLists),
            std::end(cases::kOwnDesktopLists), rounds);
    Measure("Latin titles on a Russian desktop", std::begin(cases::kLatinListsOnARussianDesktop),
            std::end(cases::kLatinListsOnARussianDesktop), rounds);
    MeasureHeldOut();
    MeasureOtherDesktops();
    return 0;
}
