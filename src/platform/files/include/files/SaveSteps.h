// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace marvolin {

// One step of a save that changes what is on disk, as the save takes it: a
// test watches them to stop a save at any one of them (a kill) or to work
// out what a power loss there would leave (only what was flushed).
struct SaveStep {
    enum class Kind {
        Create,       // `path`, a new empty file
        Write,        // `bytes` appended to `path`
        FlushFile,    // `path`'s bytes are on disk
        FlushFolder,  // `path`'s entries are on disk
        Rename,       // `path` takes the name `other`, replacing what was there
        Replace,      // as Rename, keeping what `other` carries besides its bytes
        Link,         // `other` becomes a second name of `path`
        Copy,         // `other` a new, flushed copy of `path`
        WriteOver,    // `other` written over with `path`'s bytes, cut there, flushed
        Remove,       // `path` is gone
        CreateFolder, // `path`, a new empty folder
        RenameFolder, // the folder `path` and all in it take the name `other`, a new one
        RemoveFolder, // the empty folder `path` is gone
    };
    Kind kind;
    std::string_view path;
    std::string_view other;
    std::string_view bytes;
};

// Tells `watcher` of every step before it is taken; an empty one stops
// telling. For tests: a save runs the same without one.
void WatchSaveSteps(std::function<void(const SaveStep &)> watcher);

} // namespace marvolin
