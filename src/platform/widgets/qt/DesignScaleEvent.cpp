// SPDX-License-Identifier: GPL-3.0-or-later
// The event by which a form scales what its controls alone can.
#include "DesignScaleEvent.h"

namespace marvolin {

QEvent::Type DesignScaleEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace marvolin
