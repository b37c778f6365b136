#pragma once

#include "store/LargeBuffer.h"

#include <cstddef>

namespace marvolin {

// A list file's text as the store reads it: bytes of UTF-8 (or of the old
// program's legacy code page). A file another editor saved with a byte
// order mark is made so: the UTF-8 mark is dropped, and a UTF-16 file
// (little- or big-endian, by its mark, as Notepad's "Unicode" saves) is
// converted to UTF-8, unpaired surrogates becoming U+FFFD. A file whose
// first bytes only look like a UTF-16 mark (an odd length, or lines ended by
// the single bytes CR LF: a Windows-1251 file starting with "яю") is kept as
// the bytes it is. `text` is a
// buffer from ListStore::NewTextBuffer holding `size` bytes; it may be
// replaced by a new one. Returns the size of the text it then holds.
std::size_t ToListText(LargeBytes &text, std::size_t size);

} // namespace marvolin
