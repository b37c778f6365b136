// What the error box says for failures of the kinds a command can raise.
#include "rules/Guard.h"

#include <new>

namespace marvolin {

void ShowException(const std::exception &failure)
{
    if (dynamic_cast<const std::bad_alloc *>(&failure))
        ShowErrorBox("Out of memory");
    else
        ShowErrorBox(failure.what());
}

void ShowUnknownFailure()
{
    ShowErrorBox("Unknown failure");
}

} // namespace marvolin
