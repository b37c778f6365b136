// The list store: reading and writing the list file format against the
// plain reference, and removals and appends in any order.
#include "store/ListStore.h"
#include "ReadingRules.h"
#include "ReferenceListText.h"
#include "StoreText.h"
#include "store/TextEncoding.h"

#include <QTest>

#include <cstring>

using namespace marvolin;

using namespace std::string_literals;
using Entries = std::vector<std::string>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(std::string)

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void writingAList_data();
    void writingAList();
    void readingAList_data();
    void readingAList();
    void everyVectorWidthSplitsAlike_data();
    void everyVectorWidthSplitsAlike();
    void byteOrderMarksAreReadAsTheirEncoding_data();
    void byteOrderMarksAreReadAsTheirEncoding();
    void aPrefixLooksNoFurtherThanAsked_data();
    void aPrefixLooksNoFurtherThanAsked();
    void removalsAndAppendsKeepTheOrder_data();
    void removalsAndAppendsKeepTheOrder();
    void fullSegmentsOfAnyTitleLength_data();
    void fullSegmentsOfAnyTitleLength();
};

void TestStore::writingAList_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<std::string>("file");
    QTest::newRow("empty list gives an empty file") << Entries{} << ""s;
    QTest::newRow("every entry ends with CR LF") << Entries{"Doom", "Quake"} << "Doom\r\nQuake\r\n"s;
    QTest::newRow("empty entry is CR LF alone") << Entries{"A", "", "B"} << "A\r\n\r\nB\r\n"s;
    QTest::newRow("spaces are kept") << Entries{"  Half-Life  "} << "  Half-Life  \r\n"s;
    QTest::newRow("bytes are written as they are")
        << Entries{"Ведьмак 3", "\xff\xfe bad utf-8"} << "Ведьмак 3\r\n\xff\xfe bad utf-8\r\n"s;
    // The store copies 16 bytes at a time: entries around that size.
    const std::string a15(15, 'a'), b16(16, 'b'), c17(17, 'c');
    QTest::newRow("entries of 15, 16 and 17 bytes")
        << Entries{a15, b16, c17, ""} << a15 + "\r\n" + b16 + "\r\n" + c17 + "\r\n\r\n";
    QTest::newRow("entries of 17, 16 and 15 bytes")
        << Entries{c17, b16, a15} << c17 + "\r\n" + b16 + "\r\n" + a15 + "\r\n";
}

void TestStore::writingAList()
{
    QFETCH(Entries, entries);
    QFETCH(std::string, file);
    QCOMPARE(StoreWrites(entries), file);
    QCOMPARE(ReferenceListToText(entries), file);
    // Read from a file, the same entries are written the same way.
    std::string writtenBack;
    QCOMPARE(StoreReads(file, &writtenBack), entries);
    QCOMPARE(writtenBack, file);
}

void TestStore::readingAList_data()
{
    QTest::addColumn<std::string>("file");
    QTest::addColumn<Entries>("entries");
    for (const ReadingRule &rule : ReadingRules())
        QTest::newRow(rule.name) << rule.file << rule.entries;
}

void TestStore::readingAList()
{
    QFETCH(std::string, file);
    QFETCH(Entries, entries);
    QCOMPARE(StoreReads(file), entries);
    QCOMPARE(ReferenceTextToList(file), entries);
}

void TestStore::everyVectorWidthSplitsAlike_data()
{
    QTest::addColumn<std::string>("file");
    for (const ReadingRule &rule : ReadingRules())
        QTest::newRow(rule.name) << rule.file;
    // Line breaks and the text's end on each side of where the split's
    // vectors (16 or 32 bytes) and blocks (64) meet.
    for (const std::size_t at : {15, 16, 31, 32, 47, 48, 63, 64, 127, 128}) {
        const std::string before(at, 'x');
        QTest::addRow("CR LF at %zu", at) << before + "\r\nyy";
        QTest::addRow("LF CR at %zu", at) << before + "\n\ryy\r";
        QTest::addRow("CR then text at %zu", at) << before + "\rz";
        QTest::addRow("NUL at %zu", at) << before + std::string(1, '\0') + "w\r\n";
        QTest::addRow("text ends at %zu", at) << before;
    }
}

void TestStore::everyVectorWidthSplitsAlike()
{
    QFETCH(std::string, file);
    const Entries expected = ReferenceTextToList(file);
    for (const Entries &split : SplitEveryWay(file))
        QCOMPARE(split, expected);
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

void TestStore::byteOrderMarksAreReadAsTheirEncoding_data()
{
    // A file another editor saved with a byte order mark, the entries it
    // gives, and the text a save writes for them: the program's own format.
    QTest::addColumn<std::string>("file");
    QTest::addColumn<Entries>("entries");
    QTest::newRow("UTF-8 mark") << "\xef\xbb\xbf"
                                   "Doom\r\nQuake"s
                                << Entries{"Doom", "Quake"};
    for (const bool bigEndian : {false, true}) {
        const char *order = bigEndian ? "big-endian" : "little-endian (Notepad's Unicode)";
        QTest::addRow("UTF-16 %s", order)
            << Utf16(u"Ведьмак 3\r\nDoom\r\n\r\nQuake", bigEndian) << Entries{"Ведьмак 3", "Doom", "", "Quake"};
        QTest::addRow("UTF-16 %s, beyond the basic plane", order)
            << Utf16(u"\U0001F3AE Game\r\n", bigEndian) << Entries{"\U0001F3AE Game"};
    }
    QTest::newRow("UTF-16, an unpaired surrogate") << Utf16(u"A\xd800"
                                                            u"B",
                                                            false)
                                                   << Entries{"A\uFFFDB"};
    QTest::newRow("UTF-16, an odd last byte") << Utf16(u"AB", false) + "\x43" << Entries{"AB"};
    QTest::newRow("UTF-16, NUL ends the text") << Utf16(u"A\r\nB\0C"s, false) << Entries{"A", "B"};
    QTest::newRow("only a UTF-16 mark") << "\xff\xfe"s << Entries{};
    QTest::newRow("no mark: the bytes as they are") << "\xef\xbb"
                                                       "A"s
                                                    << Entries{"\xef\xbb"
                                                               "A"};
}

void TestStore::byteOrderMarksAreReadAsTheirEncoding()
{
    QFETCH(std::string, file);
    QFETCH(Entries, entries);
    LargeBytes text = ListStore::NewTextBuffer(file.size());
    std::memcpy(text.get(), file.data(), file.size());
    const std::size_t size = ToListText(text, file.size());
    ListStore store(3);
    QVERIFY(store.AppendText(std::move(text), size, SIZE_MAX));
    Entries read;
    for (std::size_t i = 0; i < store.Count(); ++i)
        read.emplace_back(store.At(i));
    QCOMPARE(read, entries);
    QCOMPARE(WrittenText(store), ReferenceListToText(entries));
}

void TestStore::aPrefixLooksNoFurtherThanAsked_data()
{
    QTest::addColumn<std::string>("file");
    QTest::addColumn<int>("most");
    QTest::addColumn<std::string>("prefix");
    QTest::newRow("shorter than asked") << "Doom\r\nQuake"s << 10 << "Doom"s;
    QTest::newRow("as long as asked") << "Doom\r\n"s << 4 << "Doom"s;
    QTest::newRow("longer: cut") << "Doom II\r\n"s << 4 << "Doom"s;
    QTest::newRow("the last entry, no line end") << "Doom\r\nQuake"s << 10 << "Doom"s;
    QTest::newRow("an empty entry") << "\r\nDoom"s << 10 << ""s;
}

void TestStore::aPrefixLooksNoFurtherThanAsked()
{
    QFETCH(std::string, file);
    QFETCH(int, most);
    QFETCH(std::string, prefix);
    ListStore store(3);
    LargeBytes text = ListStore::NewTextBuffer(file.size());
    std::memcpy(text.get(), file.data(), file.size());
    QVERIFY(store.AppendText(std::move(text), file.size(), SIZE_MAX));
    QCOMPARE(std::string(store.Prefix(0, static_cast<std::size_t>(most))), prefix);
    // The last entry, whose line end the store added.
    QCOMPARE(std::string(store.Prefix(store.Count() - 1, 100)), std::string(store.At(store.Count() - 1)));
}

void TestStore::removalsAndAppendsKeepTheOrder_data()
{
    // Steps on a loaded list of `loaded` entries in segments of 3: a number
    // removes the entry at that index, "+" appends one. With `reclaimStep`,
    // deleted bytes are reclaimed from the first removal on, moving that
    // many bytes of live entries with each change.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("reclaimStep");
    QTest::addColumn<int>("paddedEvery"); // which loaded entries the padding lengthens
    QTest::newRow("first until empty, then appends") << "0 0 0 0 0 0 0 0 0 0 + + + +" << 10 << 0 << 0 << 1;
    QTest::newRow("last until empty") << "9 8 7 6 5 4 3 2 1 0 +" << 10 << 0 << 0 << 1;
    QTest::newRow("a middle segment emptied") << "3 3 3 + + 5" << 10 << 0 << 0 << 1;
    QTest::newRow("across segment ends") << "2 2 5 0 + 6 + 1" << 10 << 0 << 0 << 1;
    QTest::newRow("appends reuse emptied slots") << "0 0 0 + + + + + + 0 0 0 0 0 0" << 10 << 0 << 0 << 1;
    // A text this long lives in memory of its own, mapped far from where
    // added entries go: they start segments of their own.
    QTest::newRow("appends after a long loaded text") << "+ + 9 + 0" << 12000 << 200 << 0 << 1;
    // Reclaiming a segment a step, while segments before and after the
    // next to move are emptied and entries are added.
    QTest::newRow("reclaimed in steps from the front") << "0 0 0 0 0 0 0 0 0 0 0 0 0 0" << 16 << 0 << 1 << 1;
    QTest::newRow("reclaimed while moved segments empty") << "5 0 0 0 0 + 1 1 1 + 0 0 0 0" << 16 << 0 << 1 << 1;
    QTest::newRow("reclaimed while segments still to move empty")
        << "15 14 13 12 11 10 9 + + 0 + 0 0 0" << 16 << 0 << 1 << 1;
    QTest::newRow("reclaimed while appending") << "0 + + + + + 0 + + 1 2 3 + 0" << 16 << 0 << 1 << 1;
    QTest::newRow("reclaimed in larger steps, and again")
        << "0 1 2 3 4 5 6 7 0 0 0 0 + + 0 0 0 0 + 0" << 24 << 30 << 100 << 1;
    // Short entries among ones too far apart for 2-byte slots: segments of
    // both widths, emptied, refilled and reclaimed.
    QTest::newRow("short and far-apart entries") << "0 + 4 4 + 1 0 0 + 3" << 12 << 70000 << 0 << 4;
    QTest::newRow("short and far-apart entries, reclaimed") << "1 1 + 0 5 + 0 0 0 + 2 0" << 16 << 70000 << 1 << 4;
}

void TestStore::removalsAndAppendsKeepTheOrder()
{
    QFETCH(QString, steps);
    QFETCH(int, loaded);
    QFETCH(int, padding);
    QFETCH(int, reclaimStep);
    QFETCH(int, paddedEvery);
    Entries model;
    std::string file;
    for (int i = 0; i < loaded; ++i) {
        const int pad = i % paddedEvery == 0 ? padding : 0;
        model.push_back("loaded " + std::to_string(i) + std::string(static_cast<std::size_t>(pad), '.'));
        file += model.back() + "\r\n";
    }
    ListStore store(3, reclaimStep > 0 ? Reclaiming{1, static_cast<std::size_t>(reclaimStep)} : Reclaiming{});
    LargeBytes buffer = ListStore::NewTextBuffer(file.size());
    std::memcpy(buffer.get(), file.data(), file.size());
    QVERIFY(store.AppendText(std::move(buffer), file.size(), SIZE_MAX));
    int added = 0;
    for (const QString &step : steps.split(' ')) {
        if (step == "+") {
            model.push_back("added " + std::to_string(added++));
            QVERIFY(store.Append(model.back()));
        } else {
            store.RemoveAt(step.toULong());
            model.erase(model.begin() + step.toInt());
        }
        Entries held;
        store.VisitFrom(0, [&](const char *entry) {
            held.emplace_back(entry, std::strcspn(entry, "\r\n"));
            return true;
        });
        QCOMPARE(held, model);
        for (std::size_t i = 0; i < model.size(); ++i)
            QCOMPARE(std::string(store.At(i)), model[i]);
        QCOMPARE(WrittenText(store), ReferenceListToText(model));
    }
}

void TestStore::fullSegmentsOfAnyTitleLength_data()
{
    // Index segments of their real size fill up, or end early where a
    // title lies too far for a short slot, at these lengths.
    QTest::addColumn<int>("length");
    for (const int length : {0, 1, 14, 15, 16, 30, 40, 200})
        QTest::addRow("titles of %d bytes", length) << length;
}

void TestStore::fullSegmentsOfAnyTitleLength()
{
    QFETCH(int, length);
    Entries model;
    std::string file;
    for (int i = 0; i < 20000; ++i) {
        const std::string number = std::to_string(i);
        model.push_back(std::string(static_cast<std::size_t>(length), 'x')
                            .replace(0, std::min(number.size(), static_cast<std::size_t>(length)), number));
        file += model.back() + "\r\n";
    }
    ListStore store;
    LargeBytes buffer = ListStore::NewTextBuffer(file.size());
    std::memcpy(buffer.get(), file.data(), file.size());
    QVERIFY(store.AppendText(std::move(buffer), file.size(), SIZE_MAX));
    for (const std::size_t at : {19999, 12000, 4096, 4095, 0}) {
        store.RemoveAt(at);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (int i = 0; i < 5000; ++i) {
        model.push_back(model[static_cast<std::size_t>(i)]);
        QVERIFY(store.Append(model.back()));
    }
    QCOMPARE(store.Count(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i)
        QCOMPARE(std::string(store.At(i)), model[i]);
    QCOMPARE(WrittenText(store), ReferenceListToText(model));
}

QTEST_APPLESS_MAIN(TestStore)
#include "tst_store.moc"
