// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace marvolin {

// A form's layout as its .ui file gives it, turned into a table when the
// program is built (ui_to_layout.py): every control's kind, name, place and
// size in the client area at 96 dots per inch, caption, names for screen
// readers, font (0 for the form's; else a character height, negative as
// stored, in the classic UI face), colour (0x00BBGGRR, or -1 for the window
// text's) and place in the tab order (-1 for none). Both back ends build a
// form from it.
enum class TControlKind { Label, Edit, Button, ListBox };

struct TControlLayout {
    TControlKind kind;
    const char *name;
    int left, top, width, height;
    const char *caption;
    const char *accessibleName;
    const char *accessibleDescription;
    int fontHeight;
    bool bold, italic;
    int colour;
    int tabOrder;
};

struct TFormLayout {
    const char *name;
    const char *caption;
    int left, top, width, height; // the outer frame, on the screen
    int fontHeight;
    const TControlLayout *controls;
    std::size_t count;
};

// The face the layouts name: the classic Windows UI font.
inline constexpr const char *kClassicFace = "MS Sans Serif";

} // namespace marvolin
