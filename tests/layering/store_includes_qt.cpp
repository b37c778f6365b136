// SPDX-License-Identifier: GPL-3.0-or-later
// The store uses the standard library only, no toolkit: this must not
// build.
#include "store/ListStore.h"

#include <QString>
