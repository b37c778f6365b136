// SPDX-License-Identifier: GPL-3.0-or-later
// Trimming the system's error texts, the same on every platform.
#include "files/SystemError.h"

namespace marvolin {

std::string TrimErrorText(std::string text)
{
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        if (c > ' ' && c != '.')
            break;
        text.pop_back();
    }
    return text;
}

} // namespace marvolin
