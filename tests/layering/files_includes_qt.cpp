// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer uses the system's own interface, no toolkit: this must
// not build.
#include "files/FileRead.h"

#include <QFile>
