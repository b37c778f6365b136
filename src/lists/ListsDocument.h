// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListFiles.h"
#include "files/FileRead.h"
#include "store/ListStore.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace marvolin {

// The lists a user keeps (kLists) and the files they are kept in: the one
// object that holds them. The list boxes show its stores; loading and
// saving need no window.
class ListsDocument {
public:
    ListStore &Entries(TGameList list) { return lists_[IndexOf(list)]; }
    const ListStore &Entries(TGameList list) const { return lists_[IndexOf(list)]; }

    // Finishes a save that was stopped after its commit record (killed, or
    // the power failed): load and save do it first, the program at start.
    // A record that cannot be followed is set aside; the next load or save
    // goes on, then says so (EFOpenError).
    void Recover();
    // Replaces every list with the entries of its file. Every file is read,
    // and every list made, before any list changes: when one cannot be read
    // or memory runs out, all stay as they were. A list takes at most
    // most(list) entries of its file; one that would take more keeps those
    // before and raises EOutOfResources (the lists after it then stay as
    // they were). `replaced` is told of each list replaced, as it is.
    void Load(const std::function<std::size_t(TGameList)> &most, const std::function<void(TGameList)> &replaced);
    // Saves every list: all files are replaced, or none. The first save
    // where the lists live now, while the old Windows program's lists were
    // never loaded, keeps those as its backups (<file>.bak), so that the
    // lists a user had before installing stay within reach.
    void Save();

    // Puts the lists of the generation `name` (one of those the backups'
    // folders keep, as Generations() names them) in place as a save does:
    // the lists it replaces are kept as a generation first. Refused, with
    // EFOpenError, while another copy saves, or where there is no such
    // generation. The lists in memory stay as they are.
    void Restore(const std::string &name);
    // The generations kept, oldest first, with the folder each is in.
    struct Kept {
        std::string name, made, folder;
    };
    static std::vector<Kept> Generations();

    // Reads the old program's titles (the entries that are not UTF-8) in
    // this code page from the next load on, whatever their bytes suggest:
    // for lists that were read in the wrong one.
    void ReadLegacyAs(int codePage) { readLegacyAs_ = codePage; }

    // How many bytes a load would read and a save write (for the busy
    // cursor).
    std::uint64_t BytesToLoad() const;
    std::uint64_t BytesToSave() const;

private:
    template <class T> using PerList = std::array<T, kListCount>;

    // Keeps the old program's lists as backups where this save goes, when
    // none were saved there and they were not loaded.
    void KeepOldProgramsLists() const;

    // Keeps, before the first save that converts a list of the old
    // program's titles to UTF-8, the file it was loaded from as it was.
    void KeepOriginals();

    PerList<ListStore> lists_;
    // Each list's file as its last load read it, kept open, with the list's
    // version and code page then (see GiveUpUnchanged), and whether a failed
    // load could not read a list back (it is then not saved).
    PerList<KeptFile> loadedFrom_;
    PerList<std::uint64_t> loadedVersion_{};
    PerList<int> loadedCodePage_{};
    PerList<std::size_t> loadedMost_{};
    PerList<bool> lostOnLoad_{};
    PerList<bool> GiveUpUnchanged();
    void BringBack(const PerList<bool> &given) noexcept;
    void ReadAndReplace(const std::function<std::size_t(TGameList)> &most,
                        const std::function<void(TGameList)> &replaced, PerList<bool> &given);
    bool oldProgramsListsLoaded_ = false;
    int readLegacyAs_ = 0;
    // Where each list was loaded from, and whether that file's bytes are kept.
    struct Source {
        std::string path;
        bool originalKept = false;
        bool changed = false; // read from UTF-16, or cut short at a NUL
    };
    PerList<Source> sources_;
    // The version of each list whose save would write its file's bytes as
    // this run last read or wrote them (0: none).
    PerList<std::uint64_t> asOnDisk_{};
    // The file of each list this run last loaded or saved, and whether it
    // saved yet: the lists a save replaces unseen are the last of their
    // generations to go.
    PerList<std::string> seen_;
    bool savedOnce_ = false;
    // A stopped save's record that was set aside, not followed: said once,
    // by the next load or save once it is done.
    std::string setAside_;
    // What else a load found that the user should know, said with it.
    std::vector<std::string> notices_;
    void SayWhatWasSetAside();

    // Frees the lists a load replaced on a thread of its own: giving back a
    // large list's memory takes tens of milliseconds a click need not wait
    // for. One at a time; the last is waited for when the document goes.
    class Disposal {
    public:
        // The thread is started with the document, not with a load.
        Disposal();
        ~Disposal();
        void Dispose(std::vector<ListStore> old);
        // Until the lists handed over are freed.
        void Wait();

    private:
        void Run();
        std::mutex mutex_;
        std::condition_variable changed_;
        std::vector<ListStore> pending_;
        bool busy_ = false, stopping_ = false;
        std::thread worker_;
    } disposal_;
};

} // namespace marvolin
