// SPDX-License-Identifier: GPL-3.0-or-later
// What every back end's edit box says alike.
#include "widgets/TEdit.h"

namespace marvolin {

std::string TEdit::TooLongMessage()
{
    return "Text longer than " + std::to_string(kMaxLength) + " characters cannot be inserted";
}

} // namespace marvolin
