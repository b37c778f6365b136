// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace marvolin {

// Keeps the bytes of `file` for good as `<name>.original` in the first of
// `folders` that takes new files ("<name>.original-2", ... where that name
// holds other bytes), flushed: no later save replaces or removes it. Does
// nothing where one of those holds these bytes already. Raises EFCreateError
// naming the kept file where none can be made. Returns where it is.
std::string KeepOriginal(const std::string &file, const std::vector<std::string> &folders, const std::string &name);

} // namespace marvolin
