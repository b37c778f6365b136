// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a save asks of the system, one call each: the few primitives each
// platform supplies (Disk_unix.cpp, Disk_win.cpp) under the save that is
// written once (FileBatch.cpp). Those returning int return 0 or the
// system's error code; those returning bool say whether it is so (or was
// done), telling no reason; Examine raises EFCreateError; the rest give
// what they name.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marvolin::disk {

// The errors the save itself tells apart.
extern const int kNameTaken;           // a new file's name is in use
extern const int kAccessDenied;        // no right to make a file there
inline constexpr int kShortWrite = -1; // the system took fewer bytes, saying nothing

// An open file (a descriptor, or a Win32 handle), closed on every path out.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(std::intptr_t handle) : handle_(handle) {}
    ~OpenFile() { Close(); }
    OpenFile(OpenFile &&other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    OpenFile &operator=(OpenFile &&other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    bool valid() const { return handle_ != kNone; }
    std::intptr_t get() const { return handle_; }
    void Close();

private:
    static constexpr std::intptr_t kNone = -1; // also INVALID_HANDLE_VALUE
    std::intptr_t handle_ = kNone;
};

// What a save needs to know of the file it is to replace, found before
// anything is written.
struct Examined {
    std::string target;         // the file itself, links followed
    bool exists = false;        // whether there is one to replace
    std::string identity;       // which file it is, to find one file named twice
    bool backUp = false;        // it is not this run's own: it is kept as "<file>.bak"
    bool besideWritable = true; // new files can be made beside it
    bool mustWriteOver = false; // renaming would lose another name of it
    bool asSeen = false;        // it is as this run last read it whole or wrote it
};

// Finds what stands at `path` (as the caller named it) and what stands in
// the way of replacing it, raising EFCreateError naming `path` for what
// would stop a save (a folder, a device, a file the user may not write, a
// mount, a trap in a shared folder). Makes missing folders above it.
Examined Examine(const std::string &path);

// A new file, failing if the name is taken; `keepPrivate` while it is to take
// an existing file's permissions. Held so that no other save removes it.
int CreateNew(const std::string &path, bool keepPrivate, OpenFile &file);
// Every byte, or the error (kShortWrite where the system said nothing).
int WriteAll(const OpenFile &file, std::string_view bytes);
int FlushFile(const OpenFile &file);
// Gives the new file what the file it replaces carries (owner, group, mode,
// attributes, ACL); false when it cannot, and the file must be written over.
bool TakeTraits(const OpenFile &file, const Examined &replaced);
// Opens `target` for writing and makes room for `size` bytes in it, so that
// writing it over fails now if it is to fail, while nothing has changed.
int CheckWriteOver(const std::string &target, std::uint64_t size);

int FlushFolder(const std::string &folder);
int Rename(const std::string &from, const std::string &to);
// As Rename, keeping what `to` carries besides its bytes where the system
// can (on Windows its security, attributes and streams).
int Replace(const std::string &from, const std::string &to);
// A second name `to` for the file `from`, or where none can be made (or
// `copy`), a flushed copy.
int LinkOrCopy(const std::string &from, const std::string &to, bool copy);
// Writes `from`'s bytes over `to`, cuts it there and flushes it.
int WriteOver(const std::string &from, const std::string &to);
// Gone, or never there.
int Remove(const std::string &path);
bool Exists(const std::string &path);
// A small file's whole text, read into memory at once: a commit record,
// whose size is checked first.
int ReadSmall(const std::string &path, std::string &bytes);
// Whether new files can be made in `folder`.
bool CanCreateIn(const std::string &folder);
// Makes `folder` and those above it, private to the user.
int MakeFolders(const std::string &folder);

// The backups' generations: a folder each, made whole under a new name and
// renamed into place.
// A new empty folder, private to the user, failing if the name is taken.
int MakeFolder(const std::string &folder);
// Renames a folder to a name not in use.
int RenameFolder(const std::string &from, const std::string &to);
// Removes an empty folder; gone, or never there.
int RemoveFolder(const std::string &folder);
// The names in a folder (none for a missing one), `folders` or files.
std::vector<std::string> FolderEntries(const std::string &folder, bool folders);
// A regular file's size; false when there is none.
bool SizeOf(const std::string &path, std::uint64_t &size);
// Whether two files hold the same bytes (false when either cannot be read).
bool SameBytes(const std::string &one, const std::string &other);
// `when` (seconds since 1970) as the local date and time; false where the
// system cannot tell it.
bool LocalTime(std::int64_t when, std::tm &local);
// Which file stands at `path` (as Examined::identity), or nothing.
std::string IdentityOf(const std::string &path);
// Whether the file or folder at `path`, and the folder it is in, are the
// user's own (or root's) and closed to other users: only the user could
// have put it there. (On Windows, the user's profile folders are.)
bool UsersAlone(const std::string &path);
// How many entries a folder holds, of any kind.
std::size_t EntryCount(const std::string &folder);

// Which files this run put in place: their backups are not taken again.
void RememberWritten(const std::string &target);

// Around a fork without exec (Linux; Windows has none): `prepare` before
// it, then `parent` in the parent and `child` in the child.
void OnFork(void (*prepare)(), void (*parent)(), void (*child)());

} // namespace marvolin::disk
