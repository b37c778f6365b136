// SPDX-License-Identifier: GPL-3.0-or-later
// The program's units see the layer's interfaces only: Qt is not theirs to
// include, so this must not build.
#include "Unit1.h"

#include <QLineEdit>
