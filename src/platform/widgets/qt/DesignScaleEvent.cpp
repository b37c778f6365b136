// The event by which a form scales what its controls alone can.
#include "DesignScaleEvent.h"

QEvent::Type DesignScaleEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
