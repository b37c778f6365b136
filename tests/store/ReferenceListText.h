// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marvolin {

// The list file format written the plainest way, as the reference that the
// program's own store is held to by the tests and the fuzz target: each
// entry's bytes then CR LF when written; when read, the text ends at its
// first NUL byte and CR LF, a lone LF and a lone CR each end an entry.
std::string ReferenceListToText(const std::vector<std::string> &entries);
std::vector<std::string> ReferenceTextToList(std::string_view content);

} // namespace marvolin
