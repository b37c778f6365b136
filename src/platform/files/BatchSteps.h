// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the batch, its commit record and its generations share.

#include "files/SaveSteps.h"

#include <set>
#include <string>
#include <string_view>

namespace marvolin::batch {

// Attempts at a fresh temporary name before giving up.
inline constexpr int kNameAttempts = 100;

// Tells a watcher, if there is one, of a step about to be taken.
void TellWatcher(SaveStep::Kind kind, std::string_view path, std::string_view other = {}, std::string_view bytes = {});

std::string InFolder(const std::string &folder, const std::string &name);

// Raise what a failed step means: a file that could not be made, or one
// that could not be written.
[[noreturn]] void ThrowCannotCreate(const std::string &path, int error);
[[noreturn]] void ThrowCannotWrite(const std::string &path, int error);

// A folder that cannot be flushed (one the user may not read) does not
// stop the batch, which is whole across a kill all the same: the first
// such failure is said once the batch is done.
struct Unflushed {
    std::string folder;
    int error = 0;
};
void FlushFolders(const std::set<std::string> &folders, Unflushed &unflushed);

} // namespace marvolin::batch
