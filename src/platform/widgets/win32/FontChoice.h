#pragma once

#include "widgets/Layout.h"

#include <string_view>

#include <windows.h>

namespace marvolin {

// The layouts name the classic UI face (kClassicFace): a bitmap font made
// for one code page, at a few sizes. On a system whose code page lacks the
// program's Cyrillic, or at a size or style it does not have, it would draw
// boxes, small text or no bold italic; its TrueType twin, which every
// Windows since 2000 has, draws them all.
inline constexpr const wchar_t *kTwinFace = L"Microsoft Sans Serif";

// The font a text is drawn in at this character height (negative, as the
// layouts store it), weight and slant: the classic face where it draws every
// character of `text` as asked, else its twin.
HFONT MakeUiFont(int height, bool bold, bool italic, std::wstring_view text);

// Whether a font draws every character of `text` (each has a glyph in it),
// at the character height, weight and slant asked for.
bool DrawsAsAsked(HFONT font, int height, bool bold, bool italic, std::wstring_view text);

} // namespace marvolin
