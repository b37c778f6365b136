// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QEvent;
class QWidget;

namespace marvolin {

// A stored layout gives a form, and any label with a font of its own, a
// FontHeight property: the font's character height in pixels, negative as
// stored. It is applied the moment the layout sets it, from the widget's
// event handler, so that no control is first laid out in a font it will
// not use. So is the font's family: the layouts name the classic Windows UI
// font, which stands for the installed font with its metrics.
void ApplyLayoutFontOnChange(QWidget *widget, QEvent *event);

// Sets a widget's font to this pixel height.
void SetFontHeight(QWidget *widget, int pixels);

} // namespace marvolin
