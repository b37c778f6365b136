// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace marvolin {

// The layouts are designed at 96 pixels per inch with a text height of 13.
// On a screen of another density a form scales its fonts by dots per inch
// over 96, then, if the text height then differs from 13, every position
// and size by that text height over 13.
constexpr int kDesignPixelsPerInch = 96;
constexpr int kDesignTextHeight = 13;

// value × numerator / denominator, rounded half away from zero.
int ScaleInt(int value, int numerator, int denominator);

// The steps a form's back end takes for that rule; the rule decides which,
// in which order.
struct DesignMetricsSteps {
    std::function<void(int dotsPerInch)> scaleFonts; // every font's height, by density over 96
    std::function<int()> textHeight;                 // the form's text height in its font, as it now is
    std::function<void(int textHeight)> scaleLayout; // every place and size, the form's too, by that over 13
};
void ApplyDesignMetrics(int dotsPerInch, const DesignMetricsSteps &steps);

} // namespace marvolin
