// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marvolin {

// How the program was asked to show its main window when started.
enum class TShowRequest { Normal, Maximized, MinimizedNoActivate };

// The request the program was started with: Windows passes one in the
// start-up information; the systems Qt serves here pass none.
TShowRequest StartupShowRequest();

} // namespace marvolin
