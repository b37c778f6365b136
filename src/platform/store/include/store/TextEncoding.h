// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/LargeBuffer.h"

#include <cstddef>

namespace marvolin {

// A list file's text as the store reads it: bytes of UTF-8 (or of the old
// program's legacy code page). A file another editor saved with a byte
// order mark is made so: the UTF-8 mark is dropped, and a UTF-16 file
// (little- or big-endian, by its mark, as Notepad's "Unicode" saves) is
// converted to UTF-8, unpaired surrogates becoming U+FFFD. So is a UTF-16
// file without a mark, told by its NULs: each on the same side of its unit,
// and no control but tab and line breaks read. A file whose first bytes
// only look like a UTF-16 mark (an odd length, or no NUL and characters no
// text holds: a Windows-1251 file starting with "яю") is kept as the bytes
// it is. `text` is a buffer from ListStore::NewTextBuffer holding `size`
// bytes; it may be replaced by a new one. Returns the size of the text it
// then holds; `form`, where given, says what was done to it.
struct ListTextForm {
    bool verbatim = true; // the text is the file's bytes as they stand
    bool fromUtf16 = false;
    // Where a NUL ends the text before its end (the store reads no further),
    // or npos.
    std::size_t cutAt = static_cast<std::size_t>(-1);
};
std::size_t ToListText(LargeBytes &text, std::size_t size, ListTextForm *form = nullptr);

} // namespace marvolin
