#pragma once

#include "rules/Title.h"

#include <string>

namespace marvolin {

// This program's title, computed once from its program file (the error box's
// caption).
const std::string &ApplicationTitle();

} // namespace marvolin
