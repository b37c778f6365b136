// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace marvolin {

// The one-line form of a text an edit box is given (by paste, drop or
// typing), in UTF-16 as both toolkits hold it: each line break (CR LF, CR or
// LF) becomes one space, as the box shows it, and NUL characters are
// dropped, so that no entry holds what a save and a load would not keep.
std::u16string OneLineText(std::u16string_view text);

} // namespace marvolin
