#pragma once

#include <QTest>

#include <string>
#include <vector>

// The list file's reading rules as a table of cases, "file" and the
// "entries" it gives: read by the store alone and by the program's Load.
inline void AddReadingRuleRows()
{
    using namespace std::string_literals;
    using Entries = std::vector<std::string>;
    QTest::addColumn<std::string>("file");
    QTest::addColumn<Entries>("entries");
    QTest::newRow("empty file") << ""s << Entries{};
    QTest::newRow("as saved, with an empty entry") << "A\r\n\r\nB\r\n"s << Entries{"A", "", "B"};
    QTest::newRow("lone LF, no line end at the end") << "A\nB"s << Entries{"A", "B"};
    QTest::newRow("lone CR") << "A\rB\r\n"s << Entries{"A", "B"};
    QTest::newRow("LF then CR ends an empty entry") << "A\n\rB"s << Entries{"A", "", "B"};
    QTest::newRow("text ends at NUL") << "A\0B\r\nC"s << Entries{"A"};
    QTest::newRow("NUL first") << "\0A\r\n"s << Entries{};
    QTest::newRow("only a line end") << "\r\n"s << Entries{""};
    QTest::newRow("CR CR") << "\r\r"s << Entries{"", ""};
    QTest::newRow("spaces and tabs are kept") << " A \t\r\n"s << Entries{" A \t"};
    QTest::newRow("long line crosses the 16-byte search")
        << std::string(40, 'x') + "\r\n" + std::string(17, 'y') << Entries{std::string(40, 'x'), std::string(17, 'y')};
    QTest::newRow("bytes are not decoded") << "\xc3\x28\r\n\x80"s << Entries{"\xc3\x28", "\x80"};
}
