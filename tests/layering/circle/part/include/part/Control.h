// SPDX-License-Identifier: GPL-3.0-or-later
// A control whose source includes its back end's window, which includes the
// control again: the circle the check must find.
#pragma once
class Control;
