// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Display.h"

#include "StartWatch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marvolin {

namespace {
bool IsSet(const char *name)
{
    const char *value = std::getenv(name);
    // An empty value counts as unset, so DISPLAY="" gives false just as a missing variable does.
    return value && *value;
}
} // namespace

void SayNoDisplay(const char *programPath, const char *why)
{
    // "/opt/bin/app" is reported as "app"; a path without a slash is used whole.
    const char *slash = std::strrchr(programPath, '/');
    const char *name = slash ? slash + 1 : programPath;
    std::fprintf(stderr,
                 "%s: no graphical display found (%s); start it from a desktop session, or under a virtual "
                 "display with: xvfb-run %s\n",
                 name, why, programPath);
}

bool FindDisplay(const char *programPath)
{
    // Only the variables are read and no connection is tried, so a display that is named but
    // unreachable still passes.
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"))
        return true;
    SayNoDisplay(programPath, "neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

} // namespace marvolin
