#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marvolin {

// Replaces several files as one. Add writes each file's bytes to a temporary
// file beside it and flushes them to disk; Commit then puts them all in place
// back to back, so that a crash leaves all files old or all new but in the
// instant between two renames. A batch that is destroyed uncommitted leaves
// every file as it was. Failures are raised as EFCreateError and EWriteError.
//
// What users set up around a file survives: a symbolic link stays a link and
// its target is replaced in the target's own folder, the file keeps its
// permissions and (where the process may set them) its owner and group, and
// a file the user may not write is not replaced, nor is anything that is
// not a regular file. The first time a process replaces a file, the file it
// replaces is kept as "<file>.bak" beside it.
class FileBatch {
public:
    // Hands a file's bytes over a piece at a time: returns the next bytes,
    // kept where they are or put into `scratch` (at most `room` of them),
    // and nothing once all are given.
    using FillText = std::function<std::string_view(char *scratch, std::size_t room)>;

    FileBatch();
    ~FileBatch();
    FileBatch(const FileBatch &) = delete;
    FileBatch &operator=(const FileBatch &) = delete;

    void Add(const std::string &path, const FillText &fill);
    void Commit();

private:
    struct Pending; // a file written, not yet in place: each platform's own
    std::vector<Pending> pending_;
};

} // namespace marvolin
