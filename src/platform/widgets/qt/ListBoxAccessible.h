// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace marvolin {

// Screen readers see a QtListBox as a list whose rows are list items named by
// their entries, as they see Qt's own item views. The list box itself tells
// them of changes; this answers their questions.
void RegisterListBoxAccessibility();

} // namespace marvolin
