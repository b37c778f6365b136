// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/DesignMetrics.h"

#include <QEvent>

namespace marvolin {

// Sent by a form to each of its controls when it scales its layout, so that
// a control scales what the form cannot see (a list box's row height).
class DesignScaleEvent : public QEvent {
public:
    explicit DesignScaleEvent(int textHeight) : QEvent(EventType()), textHeight_(textHeight) {}
    static QEvent::Type EventType();
    int Scale(int value) const { return ScaleInt(value, textHeight_, kDesignTextHeight); }

private:
    int textHeight_;
};

} // namespace marvolin
