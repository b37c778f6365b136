// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes a conversion replaced, kept where no save reaches them.
#include "files/KeepOriginal.h"

#include "Disk.h"
#include "base/Exception.h"
#include "base/PathParts.h"
#include "files/FileMessages.h"
#include "files/SystemError.h"

#include <filesystem>
#include <system_error>

namespace marvolin {

namespace {

// What stands at a name, links followed, unless it is a regular file (or
// nothing): opening a named pipe waits for a writer, a device is no copy.
// Empty where it is one.
std::string NotAFileReason(const std::string &path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(fs::path(std::u8string(path.begin(), path.end())), error);
    if (error || status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular)
        return {};
    return status.type() == fs::file_type::directory ? kIsFolder : kNotRegularFile;
}

// The file a name leads to, links followed: a link kept would lead to the
// file a save replaces.
std::string Target(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::canonical(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
    if (error)
        return path;
    const std::u8string utf8 = target.u8string();
    return {utf8.begin(), utf8.end()};
}

} // namespace

std::string KeepOriginal(const std::string &path, const std::vector<std::string> &folders, const std::string &name)
{
    const std::string file = Target(path);
    if (const std::string reason = NotAFileReason(file); !reason.empty())
        throw EFOpenError(OpenErrorMessage(path, reason));
    std::string tried;
    int error = 0;
    for (const std::string &folder : folders) {
        if (disk::MakeFolders(folder) != 0 || !disk::CanCreateIn(folder))
            continue;
        const std::string base = folder + kPathSeparators[0] + name + ".original";
        for (int number = 1;; ++number) {
            const std::string kept = number == 1 ? base : base + '-' + std::to_string(number);
            if (disk::Exists(kept)) {
                if (const std::string reason = NotAFileReason(kept); !reason.empty())
                    throw EFCreateError(CreateErrorMessage(kept, reason));
                if (disk::SameBytes(kept, file))
                    return kept;
                continue;
            }
            // A copy, flushed, then given its name in one step: a link would
            // make the list's next save write over it in place, and a copy
            // stopped halfway is never taken for the original.
            const std::string partial = kept + ".partial";
            disk::Remove(partial);
            error = disk::LinkOrCopy(file, partial, true);
            if (error == 0)
                error = disk::LinkOrCopy(partial, kept, false);
            disk::Remove(partial);
            if (error == 0)
                error = disk::FlushFolder(folder);
            if (error == 0)
                return kept;
            tried = kept;
            break;
        }
    }
    // No folder takes new files: named where it would have gone first.
    if (tried.empty()) {
        tried = (folders.empty() ? std::string() : folders.front() + kPathSeparators[0]) + name + ".original";
        error = disk::kAccessDenied;
    }
    throw EFCreateError(CreateErrorMessage(tried, SystemErrorText(error)));
}

} // namespace marvolin
