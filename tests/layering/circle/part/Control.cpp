// SPDX-License-Identifier: GPL-3.0-or-later
#include "part/Control.h"

#include "back/Window.h"
