// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/TObject.h"

#include <string>

namespace marvolin {

// A one-line edit box whose text is UTF-8 bytes. A line break or NUL that
// arrives by paste could not survive a save and a load, so the box never
// holds one: each line break (CR LF, CR or LF) becomes one space and NUL
// characters are dropped. A text longer than the classic edit box's limit
// is refused whole with a message, and the box keeps what it had.
class TEdit : public TControl {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string &text) = 0;

    static constexpr int kMaxLength = 32767;
    static std::string TooLongMessage();
};

} // namespace marvolin
