// The design-metrics rule's arithmetic and its event.
#include "DesignMetrics.h"

// Rounds halves away from zero: 7 * 3 / 2 gives (21 + 1) / 2 = 11, and -7 gives -11.
int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

QEvent::Type DesignScaleEvent::EventType()
{
    // Registered once, on first use, so every event shares one type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
