// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/Layout.h"

#include <string>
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

// The face titles are drawn in, as they may be in any alphabet: the
// system's TrueType UI face since Windows 2000, which has Latin, Greek,
// Cyrillic, Hebrew and Arabic, and which Windows links to its faces for
// Chinese, Japanese and Korean (a bitmap face, such as the classic one, has
// no links). Wine has it too where its own faces were copied into the
// prefix; not the twin.
inline constexpr const wchar_t *kTitleFace = L"Tahoma";

// The face titles are drawn in on this system: the title face where the
// system has it, else the first of a few that have the same alphabets that
// it really has. A face the system lacks is drawn in another it chooses:
// in a Wine prefix without Wine's faces, Liberation Sans, and Wine 8's
// Uniscribe crashes shaping a lone "д" in that.
const wchar_t *TitleFace();

// The face the system draws a font in (which may not be the one asked for).
std::wstring FaceOf(HFONT font);

// The font titles are drawn in at this character height, weight and slant.
HFONT MakeTitleFont(int height, bool bold, bool italic);

// Whether a font draws every character of `text` (each has a glyph in it),
// at the character height, weight and slant asked for.
bool DrawsAsAsked(HFONT font, int height, bool bold, bool italic, std::wstring_view text);

} // namespace marvolin
