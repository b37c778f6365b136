// SPDX-License-Identifier: GPL-3.0-or-later
// The list store: reading and writing the list file format against the
// plain reference, and removals and appends in any order. Runs on Linux and
// under Wine alike.
#include "ReadingRules.h"
#include "ReferenceListText.h"
#include "StoreText.h"
#include "store/ListStore.h"
#include "store/ListText.h"
#include "store/TextEncoding.h"
#include "store/Utf8ListText.h"
#include "base/Utf16.h"

#include <doctest.h>

#include <cstring>
#include <sstream>

using namespace marvolin;
using namespace std::string_literals;
using Entries = std::vector<std::string>;

namespace {

// A file's bytes as the store's text, loaded whole.
ListStore Loaded(const std::string &file, std::size_t segmentSlots = 0, Reclaiming reclaiming = {})
{
    ListStore store = segmentSlots ? ListStore(segmentSlots, reclaiming) : ListStore();
    LargeBytes text = ListStore::NewTextBuffer(file.size());
    std::memcpy(text.get(), file.data(), file.size());
    REQUIRE(store.AppendText(std::move(text), file.size(), SIZE_MAX));
    return store;
}

} // namespace

TEST_CASE("writing a list")
{
    // The store copies 16 bytes at a time: entries around that size.
    const std::string a15(15, 'a'), b16(16, 'b'), c17(17, 'c');
    const struct {
        const char *name;
        Entries entries;
        std::string file;
    } rows[] = {
        {"empty list gives an empty file", {}, ""},
        {"every entry ends with CR LF", {"Doom", "Quake"}, "Doom\r\nQuake\r\n"},
        {"empty entry is CR LF alone", {"A", "", "B"}, "A\r\n\r\nB\r\n"},
        {"spaces are kept", {"  Half-Life  "}, "  Half-Life  \r\n"},
        {"bytes are written as they are", {"Ведьмак 3", "\xff\xfe bad utf-8"}, "Ведьмак 3\r\n\xff\xfe bad utf-8\r\n"},
        {"entries of 15, 16 and 17 bytes", {a15, b16, c17, ""}, a15 + "\r\n" + b16 + "\r\n" + c17 + "\r\n\r\n"},
        {"entries of 17, 16 and 15 bytes", {c17, b16, a15}, c17 + "\r\n" + b16 + "\r\n" + a15 + "\r\n"},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        CHECK(StoreWrites(row.entries) == row.file);
        CHECK(ReferenceListToText(row.entries) == row.file);
        // Read from a file, the same entries are written the same way.
        std::string writtenBack;
        CHECK(StoreReads(row.file, &writtenBack) == row.entries);
        CHECK(writtenBack == row.file);
    }
}

TEST_CASE("reading a list")
{
    for (const ReadingRule &rule : ReadingRules()) {
        INFO(rule.name);
        CHECK(StoreReads(rule.file) == rule.entries);
        CHECK(ReferenceTextToList(rule.file) == rule.entries);
        // What is read is written back in the format.
        std::string writtenBack;
        StoreReads(rule.file, &writtenBack);
        CHECK(writtenBack == ReferenceListToText(rule.entries));
    }
}

TEST_CASE("every vector width splits alike")
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const ReadingRule &rule : ReadingRules())
        files.emplace_back(rule.name, rule.file);
    // Line breaks and the text's end on each side of where the split's
    // vectors (16 or 32 bytes) and blocks (64) meet.
    for (const std::size_t at : {15, 16, 31, 32, 47, 48, 63, 64, 127, 128}) {
        const std::string before(at, 'x'), where = " at " + std::to_string(at);
        files.emplace_back("CR LF" + where, before + "\r\nyy");
        files.emplace_back("LF CR" + where, before + "\n\ryy\r");
        files.emplace_back("CR then text" + where, before + "\rz");
        files.emplace_back("NUL" + where, before + std::string(1, '\0') + "w\r\n");
        files.emplace_back("text ends" + where, before);
    }
    // UTF-8 of every length, and the bytes that break it, on each side of
    // a block's edge: what the split tells of the text is what the plain
    // check finds.
    const std::pair<const char *, std::string> characters[] = {
        {"two-byte", "\xd0\x92"},
        {"three-byte", "\xe3\x82\xb2"},
        {"four-byte", "\xf0\x9f\x8e\xae"},
        {"E0 at its lowest", "\xe0\xa0\x80"},
        {"ED below surrogates", "\xed\x9f\xbf"},
        {"F4 at its highest", "\xf4\x8f\xbf\xbf"},
        {"F0 at its lowest", "\xf0\x90\x80\x80"},
        {"overlong three-byte", "\xe0\x9f\xbf"},
        {"a surrogate", "\xed\xa0\x80"},
        {"overlong four-byte", "\xf0\x8f\xbf\xbf"},
        {"past U+10FFFF", "\xf4\x90\x80\x80"},
        {"F5", "\xf5\x80\x80\x80"},
        {"a cut three-byte", "\xe3\x82"},
        {"a continuation too many", "\xe3\x82\xb2\xb2"},
        {"Windows-1251", "\xc4\xf3\xec"},
        {"overlong two-byte", "\xc1\xbf"},
        // A line break inside a character: the entry after it starts with
        // continuations, which it alone makes no UTF-8.
        {"a three-byte lead, then a line break", "\xe3\r\n\x82\xb2"},
        {"a four-byte lead and one more byte, then a line break", "\xf0\x90\n\x80\x80"},
        {"a four-byte lead, then a line break", "\xf4\r\x80\x80\x80"},
    };
    const std::string legacyBlock = "\xc4\xf3\xec" + std::string(59, 'x') + "\r\n"; // 64 bytes
    // An ASCII title that goes on into the first block that is not UTF-8.
    files.emplace_back("ASCII before Windows-1251", std::string(70, 'x') + "\r\n\xc4\xf3\xec");
    for (const std::size_t at : {0, 1, 2, 3, 60, 61, 62, 63, 64, 125, 126, 127})
        for (const auto &[name, bytes] : characters) {
            const std::string where = std::string(" ") + name + " at " + std::to_string(at);
            files.emplace_back("text" + where, std::string(at, 'x') + bytes + "\r\n\xe3\x82\xb2y");
            files.emplace_back("end" + where, std::string(at, 'x') + bytes);
            files.emplace_back("NUL" + where, std::string(at, 'x') + bytes + std::string(1, '\0') + "\x80");
            // After a block that is not UTF-8, where the split tells each
            // entry from fewer masks.
            // Before one: the entry goes on into the block that is not.
            files.emplace_back("before Windows-1251" + where,
                               std::string(at, 'x') + bytes + std::string(8, 'x') + "\r\n\xc4\xf3\xec");
            files.emplace_back("after Windows-1251" + where,
                               legacyBlock + std::string(at, 'x') + bytes + "\r\n\xe3\x82\xb2y");
        }
    for (const auto &row : files) {
        const std::string &name = row.first, &file = row.second;
        INFO(name);
        const Entries expected = ReferenceTextToList(file);
        for (const Entries &split : SplitEveryWay(file))
            CHECK(split == expected);
        for (const TextBytes told : ToldEveryWay(file))
            CHECK(told == ReferenceTold(file));
        const std::vector<std::vector<bool>> looking = LookingEveryWay(file);
        CHECK(looking.size() == SplitEveryWay(file).size());
        for (const std::vector<bool> &way : looking)
            CHECK(TellsEvery(way, ReferenceLooking(file)));
        // The store keeps what the split told, for a text that is not UTF-8.
        ListStore store;
        LargeBytes buffer = ListStore::NewTextBuffer(file.size());
        std::memcpy(buffer.get(), file.data(), file.size());
        REQUIRE(store.AppendText(std::move(buffer), file.size(), SIZE_MAX));
        std::vector<std::size_t> looked;
        const std::vector<bool> reference = ReferenceLooking(file);
        for (std::size_t i = 0; i < reference.size() && store.HoldsLegacy(); ++i)
            if (reference[i])
                looked.push_back(i);
        CHECK(store.Utf8LookingEntries() == looked);
    }
}

TEST_CASE("a loaded list knows at once whether any of its titles may be the old program's")
{
    // A text ASCII throughout holds none, whatever stands past its NUL; a
    // byte above 0x7F anywhere in it (in an early block, the last, or the
    // block its NUL is in) means the titles must be looked at.
    struct Case {
        const char *name;
        std::string text;
        bool legacy;
        bool knownAtLoad; // told by the load's own pass, with no look later
    };
    const std::string block(100, 'a');
    std::string cyrillic;
    for (int i = 0; i < 40; ++i)
        cyrillic += "Ведьмак ";
    cyrillic += std::string(static_cast<std::size_t>(5), 'x'); // letters fall across block edges
    const Case cases[] = {
        {"ASCII", block + "\r\n" + block + "\r\n", false, true},
        {"ASCII, then a Windows-1251 byte after the NUL", block + "\r\n" + std::string(1, '\0') + "\xc4\r\n", false,
         true},
        {"a Windows-1251 title in the first block", "\xc4\xf3\xec\r\n" + block + block + block + "\r\n", true, false},
        {"a Windows-1251 byte just before the NUL", block + "\xc4" + std::string(1, '\0'), true, false},
        {"UTF-8", "Ведьмак\r\n" + block + "\r\n", false, true},
        // UTF-8 of two-byte letters is checked 64 bytes at a time: letters
        // across a block's edge, and bytes that break them anywhere.
        {"Cyrillic UTF-8 across blocks", cyrillic + "\r\n" + cyrillic + "\r\n", false, true},
        {"a letter cut at a block's edge", std::string(63, 'a') + "\xd0" + "a\r\n" + cyrillic + "\r\n", true, false},
        {"a lone continuation byte", cyrillic + "\x80\r\n" + cyrillic + "\r\n", true, false},
        {"a Windows-1251 title after UTF-8 ones", cyrillic + "\r\n\xc4\xf3\xec\r\n", true, false},
        {"three-byte characters among two-byte ones", cyrillic + "…\r\n" + cyrillic + "\r\n", false, true},
        {"Japanese UTF-8", "ゼルダの伝説\r\n" + cyrillic + "\r\n", false, true},
        {"a lead byte just before the NUL", cyrillic + "\xd0" + std::string(1, '\0'), true, false},
        {"a lead byte at a block's end, the NUL after it", std::string(63, 'a') + "\xd0" + std::string(1, '\0'), true,
         false},
        {"Cyrillic UTF-8, then bytes of another code page after the NUL",
         cyrillic + "\r\n" + std::string(1, '\0') + "\xc4\xf3", false, true},
        {"overlong two-byte forms (C0, C1) are not UTF-8", cyrillic + "\xc1\xbf\r\n", true, false},
        {"a three-byte character cut", cyrillic + "\xe2\x80\r\n" + cyrillic + "\r\n", true, false},
    };
    for (const Case &test : cases) {
        INFO(std::string(test.name));
        LargeBytes buffer = ListStore::NewTextBuffer(test.text.size());
        std::memcpy(buffer.get(), test.text.data(), test.text.size());
        ListStore store;
        REQUIRE(store.AppendText(std::move(buffer), test.text.size(), SIZE_MAX));
#ifdef MARVOLIN_SPLIT_SSE2
        // The split tells while it runs 16 bytes at a time or more; on a
        // processor without SSE2 the 32-bit build looks later instead.
        if (HasSse2())
            CHECK(store.LegacyKnown() == test.knownAtLoad);
#endif
        CHECK(store.HoldsLegacy() == test.legacy);
    }
}

TEST_CASE("a long loaded text and entries added after it")
{
    Entries entries;
    std::string text;
    for (int i = 0; i < 12000; ++i) {
        entries.push_back("loaded " + std::to_string(i) + std::string(200, '.'));
        text += entries.back() + "\r\n";
    }
    std::string writtenBack;
    CHECK(StoreReads(text, &writtenBack) == entries);
    CHECK(writtenBack == text);
}

namespace {
// A text as UTF-16 bytes with its byte order mark.
std::string Utf16(const std::u16string &text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}
} // namespace

TEST_CASE("byte order marks are read as their encoding")
{
    // A file another editor saved with a byte order mark, the entries it
    // gives, and the text a save writes for them: the program's own format.
    std::vector<std::tuple<std::string, std::string, Entries>> rows = {
        {"UTF-8 mark",
         "\xef\xbb\xbf"
         "Doom\r\nQuake",
         {"Doom", "Quake"}},
        {"UTF-16, an unpaired surrogate",
         Utf16(u"A\xd800"
               u"B",
               false),
         {"A\uFFFDB"}},
        // The old program's Windows-1251 titles that start with "яю" or "юя",
        // or a text of an odd length, only look like UTF-16: kept as bytes.
        {"Windows-1251, the first title starting with яю",
         "\xff\xfe\xed\xe8\xea\r\nDoom\r\n",
         {"\xff\xfe\xed\xe8\xea", "Doom"}},
        {"Windows-1251, the first title starting with юя", "\xfe\xff\r\n", {"\xfe\xff"}},
        {"an odd length is not UTF-16",
         Utf16(u"AB", false) + "\x43",
         {"\xff\xfe"
          "A"}},
        {"UTF-16, NUL ends the text", Utf16(u"A\r\nB\0C"s, false), {"A", "B"}},
        // No NUL, so no line break of UTF-16's: the old program's "яю"
        // titles with LF ends, or one title with none.
        {"Windows-1251, яю and LF ends",
         "\xff\xfe\xed\xe8\xea\n\xc4\xf3\xec\n",
         {"\xff\xfe\xed\xe8\xea", "\xc4\xf3\xec"}},
        {"Windows-1251, one title starting with яю, no line end",
         "\xff\xfe\xc8\xe3\xf0\xe0",
         {"\xff\xfe\xc8\xe3\xf0\xe0"}},
        {"UTF-16, one Cyrillic title, no line end", Utf16(u"Игра", false), {"Игра"}},
        // NULs on both sides of their units: no UTF-16, the text ends at the
        // first.
        {"no mark, NULs on both sides", "A\0\0B\r\n"s, {"A"}},
        {"no mark, NULs on one side but a control read", "A\0\x01\0"s, {"A"}},
        {"no mark, an odd length", "A\0B\0C"s, {"A"}},
        {"only a UTF-16 mark", "\xff\xfe", {}},
        {"one byte of a mark", "\xff", {"\xff"}},
        {"no mark: the bytes as they are",
         "\xef\xbb"
         "A",
         {"\xef\xbb"
          "A"}},
    };
    for (const bool bigEndian : {false, true}) {
        const std::string order = bigEndian ? "big-endian" : "little-endian (Notepad's Unicode)";
        rows.emplace_back("UTF-16 " + order, Utf16(u"Ведьмак 3\r\nDoom\r\n\r\nQuake", bigEndian),
                          Entries{"Ведьмак 3", "Doom", "", "Quake"});
        rows.emplace_back("UTF-16 " + order + ", beyond the basic plane", Utf16(u"\U0001F3AE Game\r\n", bigEndian),
                          Entries{"\U0001F3AE Game"});
        // Without a mark, told by its NULs: Latin letters' and line breaks'.
        rows.emplace_back("UTF-16 " + order + " without a mark", Utf16(u"Doom\r\nВедьмак 3\r\n", bigEndian).substr(2),
                          Entries{"Doom", "Ведьмак 3"});
        rows.emplace_back("UTF-16 " + order + " without a mark, Cyrillic only",
                          Utf16(u"Игра\nСталкер\n", bigEndian).substr(2), Entries{"Игра", "Сталкер"});
    }
    for (const auto &row : rows) {
        const auto &[name, file, entries] = row;
        INFO(std::get<0>(row)); // clang cannot capture a structured binding
        LargeBytes text = ListStore::NewTextBuffer(file.size());
        std::memcpy(text.get(), file.data(), file.size());
        const std::size_t size = ToListText(text, file.size());
        ListStore store(3);
        REQUIRE(store.AppendText(std::move(text), size, SIZE_MAX));
        Entries read;
        for (std::size_t i = 0; i < store.Count(); ++i)
            read.emplace_back(store.At(i));
        CHECK(read == entries);
        CHECK(WrittenText(store) == ReferenceListToText(entries));
    }
}

TEST_CASE("a prefix looks no further than asked")
{
    const struct {
        const char *name;
        std::string file;
        std::size_t most;
        std::string prefix;
    } rows[] = {
        {"shorter than asked", "Doom\r\nQuake", 10, "Doom"},
        {"as long as asked", "Doom\r\n", 4, "Doom"},
        {"longer: cut", "Doom II\r\n", 4, "Doom"},
        {"the last entry, no line end", "Doom\r\nQuake", 10, "Doom"},
        {"an empty entry", "\r\nDoom", 10, ""},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        const ListStore store = Loaded(row.file, 3);
        CHECK(std::string(store.Prefix(0, row.most)) == row.prefix);
        // The last entry, whose line end the store added.
        CHECK(std::string(store.Prefix(store.Count() - 1, 100)) == std::string(store.At(store.Count() - 1)));
    }
}

TEST_CASE("removals and appends keep the order")
{
    // Steps on a loaded list of `loaded` entries in segments of 3: a number
    // removes the entry at that index, "+" appends one. With `reclaimStep`,
    // deleted bytes are reclaimed from the first removal on, moving that
    // many bytes of live entries with each change; `paddedEvery` says which
    // loaded entries the padding lengthens.
    const struct {
        const char *name;
        const char *steps;
        int loaded, padding, reclaimStep, paddedEvery;
    } rows[] = {
        {"first until empty, then appends", "0 0 0 0 0 0 0 0 0 0 + + + +", 10, 0, 0, 1},
        {"last until empty", "9 8 7 6 5 4 3 2 1 0 +", 10, 0, 0, 1},
        {"a middle segment emptied", "3 3 3 + + 5", 10, 0, 0, 1},
        {"across segment ends", "2 2 5 0 + 6 + 1", 10, 0, 0, 1},
        {"appends reuse emptied slots", "0 0 0 + + + + + + 0 0 0 0 0 0", 10, 0, 0, 1},
        // A text this long lives in memory of its own, mapped far from where
        // added entries go: they start segments of their own.
        {"appends after a long loaded text", "+ + 9 + 0", 12000, 200, 0, 1},
        // Reclaiming a segment a step, while segments before and after the
        // next to move are emptied and entries are added.
        {"reclaimed in steps from the front", "0 0 0 0 0 0 0 0 0 0 0 0 0 0", 16, 0, 1, 1},
        {"reclaimed while moved segments empty", "5 0 0 0 0 + 1 1 1 + 0 0 0 0", 16, 0, 1, 1},
        {"reclaimed while segments still to move empty", "15 14 13 12 11 10 9 + + 0 + 0 0 0", 16, 0, 1, 1},
        {"reclaimed while appending", "0 + + + + + 0 + + 1 2 3 + 0", 16, 0, 1, 1},
        {"reclaimed in larger steps, and again", "0 1 2 3 4 5 6 7 0 0 0 0 + + 0 0 0 0 + 0", 24, 30, 100, 1},
        // Short entries among ones too far apart for 2-byte slots: segments
        // of both widths, emptied, refilled and reclaimed.
        {"short and far-apart entries", "0 + 4 4 + 1 0 0 + 3", 12, 70000, 0, 4},
        {"short and far-apart entries, reclaimed", "1 1 + 0 5 + 0 0 0 + 2 0", 16, 70000, 1, 4},
    };
    for (const auto &row : rows) {
        INFO(row.name);
        Entries model;
        std::string file;
        for (int i = 0; i < row.loaded; ++i) {
            const int pad = i % row.paddedEvery == 0 ? row.padding : 0;
            model.push_back("loaded " + std::to_string(i) + std::string(static_cast<std::size_t>(pad), '.'));
            file += model.back() + "\r\n";
        }
        ListStore store = Loaded(
            file, 3, row.reclaimStep > 0 ? Reclaiming{1, static_cast<std::size_t>(row.reclaimStep)} : Reclaiming{});
        int added = 0;
        std::istringstream steps(row.steps);
        for (std::string step; steps >> step;) {
            if (step == "+") {
                model.push_back("added " + std::to_string(added++));
                REQUIRE(store.Append(model.back()));
            } else {
                store.RemoveAt(std::stoul(step));
                model.erase(model.begin() + std::stoi(step));
            }
            Entries held;
            store.VisitFrom(0, [&](const char *entry) {
                held.emplace_back(entry, std::strcspn(entry, "\r\n"));
                return true;
            });
            CHECK(held == model);
            for (std::size_t i = 0; i < model.size(); ++i)
                CHECK(std::string(store.At(i)) == model[i]);
            CHECK(WrittenText(store) == ReferenceListToText(model));
        }
    }
}

TEST_CASE("full segments of any title length")
{
    // Index segments of their real size fill up, or end early where a title
    // lies too far for a short slot, at these lengths.
    for (const int length : {0, 1, 14, 15, 16, 30, 40, 200}) {
        INFO("titles of " << length << " bytes");
        Entries model;
        std::string file;
        for (int i = 0; i < 20000; ++i) {
            const std::string number = std::to_string(i);
            model.push_back(std::string(static_cast<std::size_t>(length), 'x')
                                .replace(0, std::min(number.size(), static_cast<std::size_t>(length)), number));
            file += model.back() + "\r\n";
        }
        ListStore store = Loaded(file);
        for (const std::size_t at : {19999, 12000, 4096, 4095, 0}) {
            store.RemoveAt(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        for (int i = 0; i < 5000; ++i) {
            model.push_back(model[static_cast<std::size_t>(i)]);
            REQUIRE(store.Append(model.back()));
        }
        CHECK(store.Count() == model.size());
        bool same = true;
        for (std::size_t i = 0; i < model.size(); ++i)
            same = same && std::string(store.At(i)) == model[i];
        CHECK(same);
        CHECK(WrittenText(store) == ReferenceListToText(model));
    }
}

TEST_CASE("a save converts the old program's titles as each title alone converts, in every code page")
{
    // Every byte after ASCII, after a letter and before another, as lead
    // bytes and alone at an entry's end; titles already UTF-8 between them,
    // ASCII ones, an empty one, and one longer than a run.
    Entries entries;
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char b = static_cast<char>(byte), trail = static_cast<char>(0x40 + byte % 0x3F);
        const char other = static_cast<char>(0xA1 + byte % 0x5E);
        entries.push_back(std::string("T ") + b + trail + b + other + b + b + " 2");
        entries.push_back(std::string("z") + b);
        if (byte % 16 == 0) {
            entries.push_back("Ведьмак ゼルダ");
            entries.push_back("Doom");
            entries.push_back("");
        }
    }
    std::string huge;
    for (int i = 0; i < 9000; ++i)
        huge += "\xc4\xf3\xec \x82\xa0 ";
    entries.push_back(huge);
    entries.push_back("\xc4\xf3\xec");
    entries.push_back(huge + huge); // longer than a piece: given a piece at a time
    entries.push_back("Doom");
    for (const int codePage : kLegacyCodePages) {
        INFO(codePage);
        ListStore store(3);
        for (const std::string &entry : entries)
            REQUIRE(store.Append(entry));
        store.SetLegacyCodePage(codePage);
        std::string expected, utf8;
        for (const std::string &entry : entries) {
            if (IsUtf8(entry)) {
                expected += entry;
            } else {
                for (std::string_view rest = entry; !rest.empty();) {
                    const std::size_t length = LegacyPieceLength(rest, 64 * 1024, codePage);
                    LegacyToUtf8(rest.substr(0, length), codePage, utf8);
                    expected += utf8;
                    rest.remove_prefix(length);
                }
            }
            expected += "\r\n";
        }
        // Whole, and in blocks converted beside the write (one, a few, a
        // long entry's block).
        for (const std::size_t block : {Utf8ListText::kBlockEntries, std::size_t{1}, std::size_t{7}}) {
            INFO("blocks of " << block);
            Utf8ListText text(store, block);
            std::string written;
            char scratch[4096];
            for (std::string_view piece; !(piece = text.Next(scratch, sizeof scratch)).empty();)
                written += piece;
            CHECK(written == expected);
        }
    }
}
