// SPDX-License-Identifier: GPL-3.0-or-later
// The base is under every part of the layer and includes none of them:
// this must not build.
#include "base/PathParts.h"

#include "files/FileBatch.h"
