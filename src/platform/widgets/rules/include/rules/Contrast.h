// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marvolin {

// Colours as 8-bit red, green and blue.
struct TColour {
    int red = 0, green = 0, blue = 0;
};

// The contrast ratio of two colours by the WCAG formula, from 1 (the same)
// to 21 (black on white).
double ContrastRatio(const TColour &one, const TColour &other);

// Below this, text of a colour of its own is too faint on its background
// and takes the theme's text colour instead.
constexpr double kLeastContrast = 3.0;

} // namespace marvolin
