/*
 * Checks the environment for a display before Qt starts, and prints one line of advice to standard
 * error when none is named.
 */
#include "widgets/Display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace marvolin {

namespace {
bool IsSet(const char *name)
{
    const char *value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value && *value;
}
} // namespace

bool FindDisplay(const char *programPath)
{
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"))
        return true;
    // "/opt/bin/app" is reported as "app"; a path without a slash is used whole.
    const char *slash = std::strrchr(programPath, '/');
    const char *name = slash ? slash + 1 : programPath;
    std::fprintf(stderr,
                 "%s: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a "
                 "desktop session, or under a virtual display with: xvfb-run %s\n",
                 name, programPath);
    return false;
}

} // namespace marvolin
