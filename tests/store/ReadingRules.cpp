// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadingRules.h"

namespace marvolin {

using namespace std::string_literals;

// Keeps one table of file bytes and the entries they must read as, so that different readers can
// be held to the same cases. It is built on the first call, and callers share it by reference.
const std::vector<ReadingRule> &ReadingRules()
{
    // The s suffix keeps a literal's whole length: "\0A\r\n"s holds four bytes, where a plain C
    // string would end before the first.
    static const std::vector<ReadingRule> rules{
        {"empty file", ""s, {}},
        {"as saved, with an empty entry", "A\r\n\r\nB\r\n"s, {"A", "", "B"}},
        {"lone LF, no line end at the end", "A\nB"s, {"A", "B"}},
        {"lone CR", "A\rB\r\n"s, {"A", "B"}},
        {"LF then CR ends an empty entry", "A\n\rB"s, {"A", "", "B"}},
        {"text ends at NUL", "A\0B\r\nC"s, {"A"}},
        {"NUL first", "\0A\r\n"s, {}},
        {"only a line end", "\r\n"s, {""}},
        {"CR CR", "\r\r"s, {"", ""}},
        {"spaces and tabs are kept", " A \t\r\n"s, {" A \t"}},
        {"long line crosses the 16-byte search",
         std::string(40, 'x') + "\r\n" + std::string(17, 'y'),
         {std::string(40, 'x'), std::string(17, 'y')}},
        {"bytes are not decoded", "\xc3\x28\r\n\x80"s, {"\xc3\x28", "\x80"}},
    };
    return rules;
}

} // namespace marvolin
