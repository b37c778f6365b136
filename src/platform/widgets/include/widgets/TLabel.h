// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/TObject.h"

#include <string>

namespace marvolin {

// A static text that sizes itself to its text and never takes the focus.
class TLabel : public TControl {
public:
    // Its text, as UTF-8.
    virtual std::string Text() const = 0;
    // Shows this text, sized to it.
    virtual void SetText(const std::string &text) = 0;
    // Shows `elidable` then `rest`, shortening `elidable` in its middle with
    // "…" where the whole would pass the window's right edge.
    virtual void SetTextFitting(const std::string &elidable, const std::string &rest) = 0;
    // Whether this text would fit before the window's right edge.
    virtual bool Fits(const std::string &text) const = 0;
    // Shows `text` while the mouse rests on the label, and gives it to
    // screen readers as the label's description.
    virtual void SetToolTip(const std::string &text) = 0;
};

} // namespace marvolin
