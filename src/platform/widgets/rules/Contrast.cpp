// SPDX-License-Identifier: GPL-3.0-or-later
// The WCAG contrast ratio of two colours.
#include "rules/Contrast.h"

#include <algorithm>
#include <cmath>

namespace marvolin {

namespace {
// Each channel, 0 to 255, is made linear before weighting; the weights sum to 1, so black gives 0
// and white 1.
double RelativeLuminance(const TColour &colour)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}
} // namespace

double ContrastRatio(const TColour &one, const TColour &other)
{
    const double a = RelativeLuminance(one), b = RelativeLuminance(other);
    // The lighter colour goes on top, so argument order doesn't matter; black and white give 1.05
    // / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace marvolin
