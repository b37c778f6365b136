#pragma once

#include <sys/types.h>

namespace marvolin {

// Writing a list file over its own bytes, on Unix, where renaming a new file
// over it would lose what a rename cannot keep: its other hard links, an
// owner or group the user may not give, an attribute, or a folder the user
// may not write. As an editor's "backupcopy" does, the new bytes are first
// written in full elsewhere (a staging file) and the file is written over
// only when the batch is committed, after its backup was copied.

// An unnamed staging file among the system's temporary files, for a folder
// where none can be made beside the file. Returns a descriptor or -1.
int OpenStagingElsewhere();

// Makes sure the file open at `fd` has room for `size` bytes, without
// changing what it holds, so that writing over it cannot run out of disk
// halfway. Returns 0 or the error; a file system that cannot reserve room
// is taken at its word.
int ReserveRoom(int fd, off_t size);

// Writes the `size` bytes of the staging file `from` over the file open at
// `to`, cuts it there and flushes it. Returns 0 or the error.
int WriteOver(int to, int from, off_t size);

} // namespace marvolin
