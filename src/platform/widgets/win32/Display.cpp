// Windows always has a display to open windows on.
#include "widgets/Display.h"

namespace marvolin {

bool FindDisplay(const char *)
{
    return true;
}

} // namespace marvolin
