// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace marvolin {

// Draws once, off screen, what the first click on a form's button and the
// first load of its lists would otherwise make while the user waits: the
// pressed buttons' and the scroll bar's pieces, the list font's glyphs.
// For a form shown and painted; called while the program is idle.
void PrepareFirstClick(const QWidget &form);

} // namespace marvolin
