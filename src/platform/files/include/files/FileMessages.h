// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace marvolin {

// What a file operation that fails says, the same on every platform: the
// full path in quotation marks, then the system's reason.
std::string CreateErrorMessage(const std::string &path, const std::string &reason);
std::string OpenErrorMessage(const std::string &path, const std::string &reason);
// A write the system cut short: the seed's words, then the file and the
// system's reason where it gave one (empty where a short write is all it said).
std::string WriteErrorMessage(const std::string &path, const std::string &reason);
// The files were put in place, but their folder's entries may not be on
// disk yet.
std::string FlushErrorMessage(const std::string &folder, const std::string &reason);
// The lists' folder belongs to another user, or other users may write to
// it: they could swap what is in it.
std::string ForeignFolderReason(const std::string &owner, bool othersMayWrite);
// The folder of the save's records is another user's, or the user's but
// open to others: what a record there says is not followed.
std::string ForeignRecordFolderReason(const std::string &owner, bool othersMayWrite);
// A save replaced a file another program (or another copy of this one)
// had changed since this run read or wrote it: where that version is kept.
std::string ChangedElsewhereMessage(const std::string &path, const std::string &keptIn);
// One file named twice in a batch (one name a link to the other, or two
// hard links): saving both would lose one's content.
std::string SameFileReason(const std::string &other);
// A file with a NUL byte inside: read only up to it, its bytes kept whole.
std::string CutShortMessage(const std::string &path, std::size_t readBytes);

inline constexpr const char *kWriteError = "Stream write error";
inline constexpr const char *kReadError = "Stream read error";
// The reason for a named pipe, device or socket where a list file should
// be; the system has no error text for it.
inline constexpr const char *kNotRegularFile = "Not a regular file";
// A folder where a file should be (the system's own text for it, where
// there is one, says "access denied" on Windows).
inline constexpr const char *kIsFolder = "Is a folder, not a file";
// A folder another program holds for its own batch longer than a moment.
inline constexpr const char *kInUse = "Another program is using it; try again in a moment";
// A file mounted over its name cannot be replaced by renaming another.
inline constexpr const char *kMountPoint = "Is a mount point, which cannot be replaced";

// A list whose entries do not fit in the memory left.
inline constexpr const char *kNotEnoughMemory = "There is not enough memory to hold its entries";
// A commit record that names files other than the lists and their own:
// not this program's, or tampered with, and not followed.
inline constexpr const char *kNotOurRecord = "It names files that are not the lists' own";
// A commit record that is not the user's alone, or names a file that is
// not: another user could have put it there.
inline constexpr const char *kForeignRecord = "It, or a file it names, is not yours alone";
// A commit record too large to be one: not read.
inline constexpr const char *kRecordTooLarge = "It is too large to be a record";
// A file a commit record names was changed or removed since its save
// wrote it; the save's new files left are kept under names ending in
// ".stopped-save-<mark>", and lists it had put in place already were put
// back from `putBackFrom` (where that is not empty).
inline constexpr const char *kChangedSince = "A file it names was changed since";
std::string ChangedSinceReason(const std::string &path, const std::string &mark, const std::string &putBackFrom);
// A commit record cut short, or of a format this version does not know.
inline constexpr const char *kDamagedRecord = "It is damaged, or written by another version";
// A commit record that was not followed was kept under another name, so
// that saving and loading go on.
std::string SetAsideMessage(const std::string &record, const std::string &keptAs, const std::string &reason);

// Bytes that must be put together before they are written are, in pieces
// of this size: large enough that the calls cost nothing beside the
// copying, small enough to stay in the processor's cache.
inline constexpr std::size_t kPieceSize = 256 * 1024;

} // namespace marvolin
