// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace marvolin {

// A title drawn as the system's edit box draws it: through Uniscribe, each
// character in the DC's font where that has it, else in a face that does
// (the font's linked faces, then Uniscribe's fallback face for its script),
// right to left where its script is.

// The width of `text` so drawn.
int ScriptTextWidth(HDC dc, std::wstring_view text);

// What of `text` is drawn in `room` pixels: all of it where it fits, else
// as many of its first characters as fit with "…" after them (never half
// of a surrogate pair).
std::wstring FittedText(HDC dc, std::wstring_view text, int room);

// Draws `text` at the left of `bounds`, centred in its height, cut at its
// right edge with "…" where it is wider.
void DrawScriptText(HDC dc, const RECT &bounds, std::wstring_view text);

} // namespace marvolin
