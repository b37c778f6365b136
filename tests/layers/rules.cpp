// SPDX-License-Identifier: GPL-3.0-or-later
// The rules both back ends share, each against a table: the same cases on
// Linux and under Wine.
#include "base/PathParts.h"
#include "base/Utf16.h"
#include "files/SystemError.h"
#include "rules/Contrast.h"
#include "rules/DesignMetrics.h"
#include "rules/ErrorBoxText.h"
#include "rules/MonitorFit.h"
#include "rules/OneLine.h"
#include "rules/ShownText.h"
#include "rules/Title.h"
#include "rules/TypeAhead.h"

#include <doctest.h>

#include <cmath>
#include <vector>

using namespace marvolin;
using namespace std::string_literals;

// The rows fix these steps: take what follows the last slash or backslash, cut it at the first
// dot, keep the first letter as it is and make the rest small. "Game.List.v2.exe" thus gives
// "Game", and ".hidden", whose first dot leads, gives an empty title.
TEST_CASE("the title is the program file's name")
{
    // The letters come from several alphabets because their small forms are not one fixed step
    // away: Ÿ is U+0178 but ÿ is U+00FF. A first letter that is small stays small, as in
    // "marVOLIN".
    const struct {
        const char *path, *title;
    } rows[] = {
        {"C:\\Games\\MyLists.Exe", "Mylists"},
        {"/usr/bin/marvolin", "marvolin"},
        {"/opt/Game.List.v2.exe", "Game"},
        {"/x/MARVOLIN.EXE", "Marvolin"},
        {"/x/marVOLIN", "marvolin"},
        {"/home/u/ИГРЫ.exe", "Игры"},
        {"/home/u/ЛЁД", "Лёд"},
        {"C:\\Gry\\ŁÓDŹ.EXE", "Łódź"},
        {"/x/ΛΙΣΤΑ", "Λιστα"},
        {"/home/u/ЗМЕЯ", "Змея"},
        {"/home/u/ДЗИҐА", "Дзиґа"},
        {"C:\\Hry\\ŠŤASTNÝ.EXE", "Šťastný"},
        {"C:\\Jeux\\HAŸ.EXE", "Haÿ"},
        {"C:\\Games\\X×Y.EXE", "X×y"}, // a sign, not a letter
        // Bytes that are not UTF-8 stand for U+FFFD.
        {"/x/A\xff", "A\xef\xbf\xbd"},
        {"/home/u/.hidden", ""},
    };
    for (const auto &row : rows) {
        INFO(row.path);
        CHECK(TitleFromProgramPath(row.path) == row.title);
    }
}

TEST_CASE("UTF-8 and UTF-16, both ways")
{
    // Where `back` differs from `utf8`, the input was not valid. Each byte that belongs to no
    // valid character gives its own U+FFFD, so the cut-short pair E2 82 gives two and not one. The
    // literals are split before "ed" because a hex escape would otherwise take in those letters as
    // digits.
    const struct {
        const char *name;
        std::string utf8;
        std::u16string utf16;
        std::string back;
    } rows[] = {
        {"ASCII", "Portal 2", u"Portal 2", "Portal 2"},
        {"Cyrillic", "Ведьмак", u"Ведьмак", "Ведьмак"},
        {"outside the basic plane", "\xF0\x9F\x8E\xAE", u"\U0001F3AE", "\xF0\x9F\x8E\xAE"},
        {"a Windows-1251 byte",
         "\xC2"
         "ed",
         u"\uFFFDed",
         "\xEF\xBF\xBD"
         "ed"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut short", "ab\xE2\x82", u"ab\uFFFD\uFFFD", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two Windows-1251 letters", "\xC2\xE5", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"the last of two bytes", "\xDF\xBF", u"\u07FF", "\xDF\xBF"},
        {"the first of three bytes", "\xE0\xA0\x80", u"\u0800", "\xE0\xA0\x80"},
        {"the last character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        {"the replacement character itself", "\xEF\xBF\xBD", u"\uFFFD", "\xEF\xBF\xBD"},
        {"overlong in three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong in four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        CHECK(ToUtf16(row.utf8) == row.utf16);
        CHECK(ToUtf8(ToUtf16(row.utf8)) == row.back);
        // The expected answer is derived: a text is valid exactly when the round trip leaves its
        // bytes alone. The bytes EF BF BD are a valid U+FFFD and so must count as UTF-8, though
        // the same character also marks damage.
        CHECK(IsUtf8(row.utf8) == (row.utf8 == row.back));
    }
    // A lone surrogate becomes U+FFFD.
    CHECK(ToUtf8(u"a\xD800"
                 u"b") == "a\xEF\xBF\xBD"
                          "b"s);
    // Here a low half has no high half before it; in the next check a high half ends the text, so
    // there is nothing after it to look at.
    CHECK(ToUtf8(u"\xDC00") == "\xEF\xBF\xBD"s);
    CHECK(ToUtf8(u"a\xD800") == "a\xEF\xBF\xBD"s);
}

TEST_CASE("a path's folder and name")
{
    // Cutting "/marvolin" at its last separator would leave an empty folder, so the root has to
    // stay "/". A name without a separator lies in the current folder, ".".
    const struct {
        const char *path, *folder, *name;
    } rows[] = {
        {"/home/u/.local/share/marvolin/database1.txt", "/home/u/.local/share/marvolin", "database1.txt"},
        {"/marvolin", "/", "marvolin"}, // a folder at the root of the file system
        {"database1.txt", ".", "database1.txt"},
    };
    for (const auto &row : rows) {
        INFO(row.path);
        CHECK(FolderOf(row.path) == row.folder);
        CHECK(NameOf(row.path) == row.name);
    }
}

TEST_CASE("the error box's full stop")
{
    // The rows all fit one comparison: a stop is added when the last byte sorts above '.'. That
    // takes in letters, digits, the slash and the bytes of non-ASCII letters, which must compare
    // as unsigned. Space, quote and bracket sort below and stay, and an empty message has no last
    // byte to look at.
    const struct {
        const char *message, *shown;
    } rows[] = {
        {"Unable to insert a line", "Unable to insert a line."},
        {"Error 5", "Error 5."},
        {"Done.", "Done."},
        {"Failed (disk)", "Failed (disk)"},
        {"Cannot open \"x\"", "Cannot open \"x\""},
        {"Trailing ", "Trailing "},
        {"Ошибка", "Ошибка."},
        {"", ""},
        {"a/", "a/."}, // the slash sorts above the dot
    };
    for (const auto &row : rows) {
        INFO(row.message);
        CHECK(ErrorBoxText(row.message) == row.shown);
    }
}

TEST_CASE("the system's error text is trimmed")
{
    // Dots, spaces and line ends are taken off the end in any mixture until something else is met:
    // "Access denied. . " loses two dots and two spaces, which removing a single full stop would
    // not do.
    const struct {
        const char *text, *trimmed;
    } rows[] = {
        {"The system cannot find the file specified.\r\n", "The system cannot find the file specified"},
        {"Access denied. . ", "Access denied"},
        {"No such file or directory", "No such file or directory"},
    };
    for (const auto &row : rows) {
        INFO(row.text);
        CHECK(TrimErrorText(row.text) == row.trimmed);
    }
}

TEST_CASE("a pasted text becomes one line")
{
    // CR followed by LF counts as one line end and gives one space, while two LFs give two. The
    // NUL row passes its length, 3, because a string made from the bare literal would stop at the
    // NUL and hold only "A".
    const struct {
        const char *name;
        std::u16string pasted, kept;
    } rows[] = {
        {"title copied with its line end", u"Portal 2\n", u"Portal 2 "},
        {"Windows line end is one space", u"Portal\r\n2", u"Portal 2"},
        {"lone CR", u"A\rB", u"A B"},
        {"two lines", u"A\n\nB", u"A  B"},
        {"NUL dropped", std::u16string(u"A\0B", 3), u"AB"},
        {"tab kept", u"A\tB", u"A\tB"},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        CHECK(OneLineText(row.pasted) == row.kept);
    }
}

TEST_CASE("the contrast of two colours")
{
    // The ratio is the lighter luminance plus 0.05 over the darker plus 0.05, whichever of the two
    // is the text: black on white is 1.05 / 0.05 = 21. The rows hold kLeastContrast above about
    // 2.5 and at most about 3.4.
    const struct {
        const char *name;
        TColour text, background;
        double ratio;
        bool readable;
    } rows[] = {
        {"black on white", {0, 0, 0}, {255, 255, 255}, 21.0, true},
        {"the same colour", {0x2d, 0x2d, 0x2d}, {0x2d, 0x2d, 0x2d}, 1.0, false},
        {"black on a dark theme", {0, 0, 0}, {0x2d, 0x2d, 0x2d}, 1.5, false},
        {"red on a dark theme", {255, 0, 0}, {0x2d, 0x2d, 0x2d}, 3.4, true},
        {"red on the classic face", {255, 0, 0}, {0xf0, 0xf0, 0xf0}, 3.5, true},
        {"grey on the classic face", {0x99, 0x99, 0x99}, {0xf0, 0xf0, 0xf0}, 2.5, false},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        const double contrast = ContrastRatio(row.text, row.background);
        // The table gives one decimal, so black on the dark theme, really about 1.52, has to pass
        // as 1.5.
        CHECK(std::abs(contrast - row.ratio) < 0.1);
        CHECK((contrast >= kLeastContrast) == row.readable);
    }
}

TEST_CASE("a window moves to the active monitor")
{
    // The fields are left, top, width and height, so the right monitor spans 1920 to 3200.
    const TRect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024};
    // The window keeps its offset from the monitor's corner and is then pulled back inside. For
    // "pulled back left", 1000 + 1920 = 2920 would end at 3507, past 3200, so left becomes 3200 -
    // 587 = 2613. A window too wide keeps its right edge on the monitor's, 3200 - 1500 = 1700, and
    // hangs over on the left.
    const struct {
        const char *name;
        TRect window, from, to, moved;
    } rows[] = {
        {"same offset", {226, 170, 587, 407}, left, right, {2146, 170, 587, 407}},
        {"pulled back left", {1000, 100, 587, 407}, left, right, {2613, 100, 587, 407}},
        {"pulled back up", {100, 900, 587, 407}, left, right, {2020, 617, 587, 407}},
        {"monitor above, negative origin", {10, 10, 100, 100}, left, {0, -768, 1024, 768}, {10, -758, 100, 100}},
        {"wider than the monitor", {0, 0, 1500, 100}, left, right, {1700, 0, 1500, 100}},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        const TRect moved = MoveToMonitor(row.window, row.from, row.to);
        CHECK(moved.left == row.moved.left);
        CHECK(moved.top == row.moved.top);
        CHECK(moved.width == row.moved.width);
        CHECK(moved.height == row.moved.height);
    }
}

TEST_CASE("a form opens at its stored place where a monitor holds it whole, else is pulled onto the nearest")
{
    // The work area is the left monitor without its lowest 40 pixels. The monitors decide whether
    // a place is kept, the work area where a window is pulled to.
    const TRect left{0, 0, 1920, 1080}, right{1920, 0, 1280, 1024}, work{0, 0, 1920, 1040};
    const TRect monitors[] = {left, right};
    // "Across both" ends at 2222, so it moves to 1920 - 722 = 1198. "Off every monitor" lands at
    // 1040 - 369 = 671, measured from the work area and not the monitor's 1080. The flush window
    // ends at exactly 1920 and 1069: touching the edge counts as held, and passing the work area's
    // end alone does not move it.
    const struct {
        const char *name;
        TRect window, placed;
    } rows[] = {
        {"on a monitor", {207, 138, 722, 369}, {207, 138, 722, 369}},
        {"on the other", {2000, 100, 722, 369}, {2000, 100, 722, 369}},
        {"across both", {1500, 100, 722, 369}, {1198, 100, 722, 369}},
        {"below the work area's end, on the monitor", {207, 700, 722, 369}, {207, 700, 722, 369}},
        {"off every monitor", {-500, 2000, 722, 369}, {0, 671, 722, 369}},
        {"flush with a monitor's right edge, below the work area's end", {1198, 700, 722, 369}, {1198, 700, 722, 369}},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        const TRect placed = StoredPlace(row.window, monitors, work);
        CHECK(placed.left == row.placed.left);
        CHECK(placed.top == row.placed.top);
        CHECK(placed.width == row.placed.width);
        CHECK(placed.height == row.placed.height);
    }
}

TEST_CASE("the design metrics: fonts by density, then the layout by text height, only where they differ")
{
    // A text height of 16 brings a layout step at 120 dots per inch but none at 96, so the height
    // counts only once the fonts have been changed. At 120 a height of 13 needs no layout step.
    const struct {
        int dotsPerInch, textHeight;
        const char *steps;
    } rows[] = {
        {96, 16, ""},
        {120, 13, "fonts 120;"},
        {120, 16, "fonts 120;layout 16;"},
        {144, 19, "fonts 144;layout 19;"},
    };
    for (const auto &row : rows) {
        INFO(row.dotsPerInch);
        std::string steps;
        // The three functions set the fonts, measure the text and lay out. The first and last
        // write down their call, so the string shows which steps ran, in what order and with what
        // number; the measuring one only returns the row's height.
        ApplyDesignMetrics(row.dotsPerInch,
                           {[&steps](int dotsPerInch) { steps += "fonts " + std::to_string(dotsPerInch) + ";"; },
                            [&row] { return row.textHeight; },
                            [&steps](int textHeight) { steps += "layout " + std::to_string(textHeight) + ";"; }});
        CHECK(steps == row.steps);
    }
}

TEST_CASE("a row's text: UTF-8 or the legacy code page, cut with an ellipsis")
{
    const auto legacy = [](std::string_view bytes) { return u"legacy:" + ToUtf16(std::to_string(bytes.size())); };
    CHECK(ShownAsText("Ведьмак", legacy) == u"Ведьмак");
    CHECK(ShownAsText("\xc2\xe5\xe4\xfc\xec\xe0\xea", legacy) == u"legacy:7"); // Windows-1251
    // An empty text is valid UTF-8; had it gone to the legacy conversion, "legacy:0" would come
    // back.
    CHECK(ShownAsText("", legacy) == u"");

    // `most` counts UTF-16 units and leaves out the ellipsis, so "Half…" is five units long for a
    // limit of 4. `more` adds the ellipsis even to a text that fits. The symbol after "ab" takes
    // two units, and a cut at 3 would leave half of it, so the cut moves back to 2.
    const struct {
        const char *name;
        std::u16string text;
        std::size_t most;
        bool more;
        std::u16string shown;
    } rows[] = {
        {"fits", u"Doom", 10, false, u"Doom"},
        {"cut", u"Half-Life", 4, false, u"Half…"},
        {"fits, but the entry goes on", u"Doom", 10, true, u"Doom…"},
        {"a pair beyond the basic plane is not split", u"ab\U0001F3AE", 3, false, u"ab…"},
        {"exactly as long", u"abc", 3, false, u"abc"},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        CHECK(WithEllipsis(row.text, row.most, row.more) == row.shown);
    }
}

TEST_CASE("type-ahead matches a title as it is shown, never by the other encoding's bytes")
{
    // A Windows-1251 list: "гонки" in UTF-8, and "Рівне" in the old
    // program's bytes, D0 B3 E2 ED E5, whose first two are "г" in UTF-8.
    const std::string gonki = "гонки", rivne = "\xD0\xB3\xE2\xED\xE5";
    // In the first two rows the entry that must not match stands first, so matching by bytes would
    // find 0 instead of 1. In the last, "Рі" in Windows-1251 is D0 B3, the very bytes of "г" that
    // begin "гонки" in UTF-8, and still nothing may be found.
    const struct {
        const char *name;
        std::vector<std::string> entries;
        std::u16string lower, upper; // the keys typed, in quick succession
        long found;
    } rows[] = {
        {"a UTF-8 letter", {rivne, gonki}, u"г", u"Г", 1},
        {"legacy letters", {gonki, rivne}, u"рі", u"РІ", 1},
        {"legacy letters, nothing else starts with them", {gonki}, u"рі", u"РІ", TypeAhead::kNone},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        ListStore entries;
        // The code page is set before any entry is added, and it is the same 1251 that TypedForms
        // is given below, so typed letters and entries are read alike.
        entries.SetLegacyCodePage(1251);
        for (const std::string &entry : row.entries)
            REQUIRE(entries.Append(entry));
        TypeAhead typeAhead;
        long found = TypeAhead::kNone;
        for (std::size_t i = 0; i < row.lower.size(); ++i) {
            // Keys go in one at a time. From the second on, `i > 0` marks the key as following
            // quickly, so it extends what was typed, and the entry found so far is passed as the
            // current one.
            typeAhead.Key(row.lower.substr(i, 1), i > 0, static_cast<int>(found), entries.Count(),
                          [&row](std::u16string_view typed) {
                              // The other case of a typed letter is looked up by position: "і"
                              // stands at 1 in "рі", so "І" is taken from "РІ". This needs `lower`
                              // and `upper` to match letter by letter and no letter to occur twice
                              // in a row's keys.
                              const std::size_t at = row.lower.find(typed);
                              return TypedForms(typed, std::u16string_view(row.upper).substr(at, 1), 1251);
                          });
            // The search has to run after each key, because its result is the current entry for
            // the next one; only the result after the last key is checked.
            found = typeAhead.Search(entries);
        }
        CHECK(found == row.found);
    }
}
