// SPDX-License-Identifier: GPL-3.0-or-later
// A part's platform helpers are its own: this must not build.
#include "Unit1.h"

#include "Descriptor_unix.h"
