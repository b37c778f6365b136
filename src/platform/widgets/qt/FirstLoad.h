// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marvolin {

class QtListBox;

// Draws once, off screen, what a list's first load would otherwise make
// while the user waits: the scroll bar's pieces and the list font's glyphs.
// For a list box shown and painted; call it while the program is idle.
void PrepareFirstLoad(const QtListBox &list);

} // namespace marvolin
