// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer knows no window: the widgets are above it, and the
// program's units join the two. This must not build.
#include "files/FileBatch.h"

#include "widgets/TListBox.h"
