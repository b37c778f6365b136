// SPDX-License-Identifier: GPL-3.0-or-later
// The window layer's rules that no toolkit decides: the design-metrics
// arithmetic, the error box's full stop, where a window goes on a monitor.
#include "rules/DesignMetrics.h"
#include "rules/ErrorBoxText.h"
#include "rules/MonitorFit.h"

#include <algorithm>

namespace marvolin {

// Rounds to nearest, halves away from zero, for a positive denominator: -3 * 144 / 96 is -4.5, and
// (-432 - 48) / 96 gives -5.
int ScaleInt(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

void ApplyDesignMetrics(int dotsPerInch, const DesignMetricsSteps &steps)
{
    // At the design's density nothing is scaled, whatever the text height.
    if (dotsPerInch == kDesignPixelsPerInch)
        return;
    // Fonts come first, because the text height that decides on scaling the layout is read
    // afterwards.
    steps.scaleFonts(dotsPerInch);
    if (const int textHeight = steps.textHeight(); textHeight != kDesignTextHeight)
        steps.scaleLayout(textHeight);
}

std::string ErrorBoxText(const std::string &message)
{
    // Letters, digits and the bytes of non-ASCII UTF-8 text sort above '.', the latter only thanks
    // to the unsigned cast; a final '.', '!' or ')' stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

// Keeps the window's offset from its monitor's corner, then pulls in the right and bottom edges
// only, so a window larger than the target starts left of or above it.
TRect MoveToMonitor(const TRect &window, const TRect &fromMonitor, const TRect &toMonitor)
{
    TRect moved = window;
    moved.left = toMonitor.left + (window.left - fromMonitor.left);
    moved.top = toMonitor.top + (window.top - fromMonitor.top);
    if (moved.left + window.width > toMonitor.left + toMonitor.width)
        moved.left = toMonitor.left + toMonitor.width - window.width;
    if (moved.top + window.height > toMonitor.top + toMonitor.height)
        moved.top = toMonitor.top + toMonitor.height - window.height;
    return moved;
}

TRect PullOntoScreen(const TRect &window, const TRect &screen)
{
    // With the same screen twice the offset cancels out, leaving just the edge limits. Left and
    // top are limited last, so an oversized window keeps its top left corner visible: 1000 wide on
    // 800 at 0 goes to -200, then back to 0.
    TRect pulled = MoveToMonitor(window, screen, screen);
    pulled.left = std::max(pulled.left, screen.left);
    pulled.top = std::max(pulled.top, screen.top);
    return pulled;
}

TRect StoredPlace(const TRect &window, std::span<const TRect> monitors, const TRect &nearestWork)
{
    const auto holds = [&window](const TRect &monitor) {
        return window.left >= monitor.left && window.top >= monitor.top &&
               window.left + window.width <= monitor.left + monitor.width &&
               window.top + window.height <= monitor.top + monitor.height;
    };
    // One monitor must hold the whole window; one straddling two is moved, as is any when the list
    // is empty.
    return std::any_of(monitors.begin(), monitors.end(), holds) ? window : PullOntoScreen(window, nearestWork);
}

} // namespace marvolin
