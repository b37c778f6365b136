// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace marvolin {

// This program's title, computed once from its program file by the title
// rule (the error box's caption).
const std::string &ApplicationTitle();

} // namespace marvolin
