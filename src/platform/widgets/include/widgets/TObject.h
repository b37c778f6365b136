// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marvolin {

// The base of the window classes: the sender a click handler gets.
class TObject {
public:
    virtual ~TObject() = default;
};

// A control of a form; each back end makes its own kinds of it.
class TControl : public TObject {};

} // namespace marvolin
