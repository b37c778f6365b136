// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ListStore.h"
#include "store/ListText.h"

#include <string>
#include <string_view>
#include <vector>

namespace marvolin {

// The list file text a store writes for its entries.
std::string WrittenText(const ListStore &store);

// The list file text the program's store writes for these entries, each
// added as the edit box adds one.
std::string StoreWrites(const std::vector<std::string> &entries);
// The entries the program's store reads from a list file's text, and the
// text it writes for them again.
std::vector<std::string> StoreReads(std::string_view file, std::string *writtenBack = nullptr);

// The entries each way the split can run on this processor reads from a
// file's bytes, padded as a loaded file is: a byte at a time, 16-byte
// vectors where the processor has SSE2, and 32- and 64-byte ones where it
// has AVX2 and AVX-512.
std::vector<std::vector<std::string>> SplitEveryWay(std::string_view file);
// What each of those ways with vectors tells of the text's bytes (UTF-8
// throughout...).
std::vector<TextBytes> ToldEveryWay(std::string_view file);
// What the split is to tell of a file's bytes, by the plain UTF-8 check.
TextBytes ReferenceTold(std::string_view file);
// Of each entry, each way the split can run, whether it was told that its
// bytes beyond ASCII may be UTF-8 (or the text up to it was told UTF-8, and
// it has bytes beyond ASCII); no way, where a way told a text UTF-8 that is
// not.
std::vector<std::vector<bool>> LookingEveryWay(std::string_view file);
// Whether every entry `reference` marks is marked in `told` too.
bool TellsEvery(const std::vector<bool> &told, const std::vector<bool> &reference);
// Whether each entry has bytes beyond ASCII, all valid UTF-8.
std::vector<bool> ReferenceLooking(std::string_view file);

} // namespace marvolin
