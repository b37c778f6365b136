// SPDX-License-Identifier: GPL-3.0-or-later
// The store holds entries as bytes; reading and writing them is the file
// layer's, above it: this must not build.
#include "store/ListStore.h"

#include "files/FileRead.h"
