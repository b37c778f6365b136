#pragma once

class TListBox;

// Screen readers see a TListBox as a list whose rows are list items named by
// their entries, as they see Qt's own item views.
void RegisterListBoxAccessibility();

// Tell assistive technology that a list's entries or selection changed.
void NotifyListBoxContent(TListBox *list);
void NotifyListBoxSelection(TListBox *list, int row);
