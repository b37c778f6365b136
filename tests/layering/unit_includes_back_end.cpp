// SPDX-License-Identifier: GPL-3.0-or-later
// The back end's classes are behind the interfaces: this must not build.
#include "Unit1.h"

#include "QtListBox.h"
