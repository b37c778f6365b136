// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ListStore.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace marvolin {

// The old program's text in one code page as UTF-8, at memory's speed: a
// single-byte code page by a table of each byte's character, a double-byte
// one by a table of each pair's (both built once, from the system's
// converter; a sequence the system would not read as one character goes to
// it); any other (one that composes accents) by the system's converter
// over a whole run of text.
class LegacyConverter {
public:
    explicit LegacyConverter(int codePage);
    // Converts `bytes` (whole characters, line breaks among them kept) into
    // `utf8`, U+FFFD where the code page has no character; returns whether
    // there was none.
    bool ToUtf8(std::string_view bytes, std::string &utf8) const;
    // Whether by a table: a byte with no character then stands alone.
    bool ByTable() const { return table_ != nullptr || pairs_ != nullptr; }
    // By the table, into `out`, which has room for three bytes a byte and
    // eight more; returns the end. `exact` becomes false where a byte has
    // no character.
    char *ByTable(std::string_view bytes, char *out, bool *exact) const;

    struct Table;
    struct Pairs;

private:
    char *ByPairs(std::string_view bytes, char *out, bool *exact) const;

    int codePage_;
    const Table *table_; // null where the code page is not one byte a character
    const Pairs *pairs_; // null where it is not one or two bytes a character
};

// Part of a list's text, entries [first, last), with every entry in
// UTF-8: the entries the old program wrote in a legacy code page are
// converted by the code page the list shows them in. Neighbouring entries go
// in one run; a long entry goes a piece at a time, so that a huge one takes
// no memory beside its own.
class Utf8ListPart {
public:
    Utf8ListPart(const ListStore &entries, std::size_t first, std::size_t last);
    // Another part of the same list, in the memory this one had.
    void Reset(std::size_t first, std::size_t last);

    // The next bytes, at most `room` of them, copied into `scratch`; empty at
    // the end.
    std::string_view Next(char *scratch, std::size_t room);
    // Appends whole runs to `out` until it holds `most` bytes, the part ends
    // or a long entry comes (left for Next); returns the entry it stopped at.
    std::size_t AppendRuns(std::string &out, std::size_t most);

private:
    bool NextPiece();
    void TakeRun();
    void EntryByEntry(std::size_t first);

    const ListStore &entries_;
    int codePage_;
    LegacyConverter converter_;
    std::size_t next_, last_;
    std::string_view rest_; // of a long entry being given
    bool restUtf8_ = false; // that entry is UTF-8 already
    bool lineBreakDue_ = false;
    static const std::size_t kOutRoom;
    std::unique_ptr<char[]> out_; // a run given as it stands, or converted by the table
    std::string run_, converted_; // a run for the system's converter, and what it gave
    std::string_view pending_;    // what is being given, and how much has gone
    std::size_t offset_ = 0;
};

// A whole list's text in UTF-8 as a save writes it, converted beside the
// write: blocks of entries are converted on threads of their own, a few
// blocks ahead of the one being written, and handed over in order where
// they lie (no copy). Without threads, each block is converted as it is due.
class Utf8ListText {
public:
    static constexpr std::size_t kBlockEntries = 8192;
    // `blockEntries` sizes the blocks (tests make them small).
    explicit Utf8ListText(const ListStore &entries, std::size_t blockEntries = kBlockEntries);
    ~Utf8ListText();
    Utf8ListText(const Utf8ListText &) = delete;
    Utf8ListText &operator=(const Utf8ListText &) = delete;

    // The next bytes: in a block of their own, or copied into `scratch` (at
    // most `room` of them); valid until the next call, empty at the end.
    std::string_view Next(char *scratch, std::size_t room);

private:
    struct Block;
    Block &Take(std::size_t block);
    void Convert(std::size_t block, std::optional<Utf8ListPart> &part);
    void Work() noexcept;

    const ListStore &entries_;
    std::size_t blockEntries_, blockCount_;
    std::vector<Block> slots_; // block k in slots_[k % size]
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t claimed_ = 0;  // blocks taken to convert
    std::size_t consumed_ = 0; // blocks handed over whole
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> workers_;
    // The block being handed over, and the entries after its converted
    // bytes that it left for Next (a long entry's block).
    bool holding_ = false;
    std::string_view pending_;
    std::optional<Utf8ListPart> tail_, own_; // own_: blocks converted here
};

} // namespace marvolin
