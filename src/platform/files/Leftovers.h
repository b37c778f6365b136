// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace marvolin {

// A save writes each file first to a temporary file beside it, named
// "<file>.<digits>.tmp". A save that is killed leaves it behind: a
// full-size copy that, on a nearly full disk, would make every later save
// fail. So each save first removes what dead saves of the same file left.

std::string TemporaryName(const std::string &file);
bool IsTemporaryOf(std::string_view entry, std::string_view name);

// Removes the temporary files of the file `name` in `folder` that no live
// save holds: a save holds its temporary file (locked on Unix, open
// unshared on Windows) from before its first byte until it is renamed.
// On Unix only the user's own are removed.
void RemoveLeftovers(const std::string &folder, const std::string &name);

} // namespace marvolin
