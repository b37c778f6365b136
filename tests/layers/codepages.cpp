// SPDX-License-Identifier: GPL-3.0-or-later
// Which code page the old program's lists were written in, told from real
// titles: each list written in a code page, then read on a desktop of some
// language. The same table on Linux (iconv) and under Wine
// (MultiByteToWideChar).
#include "../cases/LegacyLists.h"
#include "base/Utf16.h"
#include "store/LegacyCodePage.h"

#include <doctest.h>

#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "base/Utf16.h"
#else
#include <iconv.h>
#endif

using namespace marvolin;
using cases::LegacyList;

namespace {

// Titles in UTF-8 as the old program wrote them in a code page, by the
// system's own converter.
std::string InCodePage(const std::string &utf8, int codePage)
{
#ifdef _WIN32
    const std::wstring wide = Widen(utf8);
    const int size = static_cast<int>(wide.size());
    const auto page = static_cast<UINT>(codePage);
    std::string bytes(
        static_cast<std::size_t>(WideCharToMultiByte(page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(page, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
#else
    const iconv_t converter = iconv_open(("CP" + std::to_string(codePage)).c_str(), "UTF-8");
    REQUIRE(converter != reinterpret_cast<iconv_t>(-1));
    std::string bytes(utf8.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(utf8.data()), *out = bytes.data();
    std::size_t inLeft = utf8.size(), outLeft = bytes.size();
    const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    iconv_close(converter);
    REQUIRE(converted != static_cast<std::size_t>(-1));
    bytes.resize(bytes.size() - outLeft);
    return bytes;
#endif
}

// A list's titles as the decision is handed them: each ended by LF.
std::string Entries(const std::vector<std::string> &titles, int codePage)
{
    std::string entries;
    for (const std::string &title : titles)
        entries += InCodePage(title, codePage) + '\n';
    return entries;
}

// Decides and converts; returns what the user sees, one title a line.
std::string Shown(const LegacyList &list, int &decided)
{
    const std::string entries = Entries(list.titles, list.writtenIn);
    decided = DecideLegacyCodePage(entries, list.desktop);
    std::string shown;
    LegacyToUtf8(entries, decided, shown);
    return shown;
}

std::string Joined(const std::vector<std::string> &titles)
{
    std::string joined;
    for (const std::string &title : titles)
        joined += title + '\n';
    return joined;
}

} // namespace

TEST_CASE("an old list reads as written on its writer's own desktop, and a Russian one on any")
{
    for (const LegacyList &list : cases::kOwnDesktopLists) {
        INFO(std::string(list.name));
        int decided = 0;
        const std::string shown = Shown(list, decided);
        CHECK(decided == list.writtenIn);
        CHECK(shown == Joined(list.titles));
    }
}

TEST_CASE("lists of Latin titles opened on a Russian desktop read as written")
{
    for (const LegacyList &list : cases::kLatinListsOnARussianDesktop) {
        INFO(std::string(list.name));
        int decided = 0;
        CHECK(Shown(list, decided) == Joined(list.titles));
    }
}

TEST_CASE("every list reads as written on English, unset and Russian desktops too, but those named with why")
{
    std::vector<LegacyList> lists(std::begin(cases::kOwnDesktopLists), std::end(cases::kOwnDesktopLists));
    lists.insert(lists.end(), std::begin(cases::kLatinListsOnARussianDesktop),
                 std::end(cases::kLatinListsOnARussianDesktop));
    for (LegacyList list : lists)
        for (const int desktop : {1252, 1251}) {
            list.desktop = desktop;
            INFO((std::string(list.name) + " on " + std::to_string(desktop)));
            int expected = list.writtenIn;
            for (const cases::KnownMisread &known : cases::kKnownMisreads)
                if (std::string(known.name) == list.name && known.desktop == desktop)
                    expected = known.readAs;
            // What counts is what the user sees: another code page that
            // reads the same bytes as the same letters (Finnish in 1257) is
            // as right.
            int decided = 0;
            const std::string shown = Shown(list, decided);
            if (expected == list.writtenIn)
                CHECK(shown == Joined(list.titles));
            else
                CHECK(decided == expected);
        }
}

TEST_CASE("each rule of the decision flips a minimal pair of lists")
{
    // Two lists a letter apart, or a word: one read in its own code page,
    // the other in the user's, by the rule named.
    const struct {
        const char *rule;
        std::vector<std::string> titles;
        int writtenIn, desktop, decided;
    } pairs[] = {
        {"a word of two letters says nothing", {"Мо"}, 1251, 1252, 1252},
        {"a word of three letters says something", {"Мор"}, 1251, 1252, 1251},
        {"evidence nearly balanced keeps the user's own", {"Café"}, 1252, 1250, 1250},
        {"clearly more evidence wins", {"Señor"}, 1252, 1250, 1252},
    };
    for (const auto &pair : pairs) {
        INFO(std::string(pair.rule));
        CHECK(DecideLegacyCodePage(Entries(pair.titles, pair.writtenIn), pair.desktop) == pair.decided);
    }
}

TEST_CASE("where the bytes do not tell, the user's own code page stands")
{
    const struct {
        const char *name;
        std::string entries;
        int desktop;
    } cases[] = {
        {"bytes no code page has letters for", "\x81\x8d\x8f\x90\x9d\n\x81\x81\n", 1251},
        {"one letter", "\xdf\n", 1252},
        {"one letter, Russian desktop", "\xdf\n", 1251},
        {"a pair of letters among Latin ones", "FIFA 2004 \xf1\xe0\n", 1252},
        {"nothing at all", "", 1253},
    };
    for (const auto &test : cases) {
        INFO(std::string(test.name));
        CHECK(DecideLegacyCodePage(test.entries, test.desktop) == test.desktop);
    }
}

TEST_CASE("a list mixing two code pages is read in the one most of its words are in")
{
    const std::string russian = Entries({"Ведьмак 3", "Сталкер", "Космические рейнджеры"}, 1251);
    const std::string german = Entries({"Größe"}, 1252);
    for (const int desktop : {1251, 1252, 1250}) {
        INFO(desktop);
        CHECK(DecideLegacyCodePage(russian + german, desktop) == 1251);
    }
}

TEST_CASE("Vietnamese letters and their tones, written apart, read as one letter on both systems")
{
    // "Việt Nam" as the old program wrote it: ê, then the dot below, which
    // Windows' converter gives apart and iconv together; one form (NFC) on
    // both, as shown and as saved.
    const struct {
        std::string bytes, shown;
    } cases[] = {
        {"Vi\xea\xf2t Nam", "Việt Nam"},
        {"\xd0\xf4\xf2t K\xed"
         "ch",
         "Đột Kích"},
        {"a\xcc", "à"},     // a, then the grave accent
        {"\xcc", "\u0300"}, // a mark with nothing before it stays
    };
    for (const auto &test : cases) {
        INFO(test.shown);
        std::string utf8;
        LegacyToUtf8(test.bytes, 1258, utf8);
        CHECK(utf8 == test.shown);
        std::u16string text;
        LegacyToUtf16(test.bytes, 1258, text);
        CHECK(text == ToUtf16(test.shown));
    }
}

TEST_CASE("a byte a code page has no letter for is shown as U+FFFD, and said")
{
    std::string utf8;
    CHECK_FALSE(LegacyToUtf8("A\xaa"
                             "B",
                             1253, utf8)); // no letter at AA in Greek
    CHECK(utf8 == "A\xef\xbf\xbd"
                  "B");
    CHECK_FALSE(LegacyToUtf8("\x81", 1252, utf8)); // Windows' table has a C1 control there
    CHECK(utf8 == "\xef\xbf\xbd");
    CHECK_FALSE(LegacyToUtf8("\x82", 932, utf8)); // a lead byte cut off
    CHECK(utf8 == "\xef\xbf\xbd");
    CHECK_FALSE(LegacyToUtf8("A\x80", 950, utf8)); // glibc's table has a C1 control there
    CHECK(utf8 == "A\xef\xbf\xbd");
    CHECK(LegacyToUtf8("\xc2\xe5\xe4\xfc\xec\xe0\xea", 1251, utf8));
    CHECK(utf8 == "Ведьмак");
}
