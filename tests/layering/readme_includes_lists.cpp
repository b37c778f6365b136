// SPDX-License-Identifier: GPL-3.0-or-later
// The read-me window knows nothing of the main one: this must not build.
#include "Unit2.h"

#include "Unit1.h"
