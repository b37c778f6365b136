// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace marvolin {

// The list file's reading rules as a table of cases: a file's bytes and the
// entries they give. Read by the store alone and by the program's Load, on
// every platform.
struct ReadingRule {
    const char *name;
    std::string file;
    std::vector<std::string> entries;
};

const std::vector<ReadingRule> &ReadingRules();

} // namespace marvolin
