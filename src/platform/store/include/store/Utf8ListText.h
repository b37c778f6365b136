// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/ListStore.h"

#include <memory>
#include <string>
#include <string_view>

namespace marvolin {

// The old program's text in one code page as UTF-8, at memory's speed: a
// single-byte code page by a table of each byte's character (built once,
// from the system's converter); any other (double-byte, or one that
// composes accents) by the system's converter over a whole run of text.
class LegacyConverter {
public:
    explicit LegacyConverter(int codePage);
    // Converts `bytes` (whole characters, line breaks among them kept) into
    // `utf8`, U+FFFD where the code page has no character; returns whether
    // there was none.
    bool ToUtf8(std::string_view bytes, std::string &utf8) const;
    // Whether by a table: a byte with no character then stands alone.
    bool ByTable() const { return table_ != nullptr; }
    // By the table, into `out`, which has room for three bytes a byte and
    // eight more; returns the end. `exact` becomes false where a byte has
    // no character.
    char *ByTable(std::string_view bytes, char *out, bool *exact) const;

    struct Table;

private:
    int codePage_;
    const Table *table_; // null where the code page is not one byte a character
};

// A list's text with every entry in UTF-8, a piece at a time: the entries
// the old program wrote in a legacy code page are converted by the code
// page the list shows them in, so that a file holds one encoding and what
// the user saw is what is saved. Neighbouring entries go in one run; a long
// entry goes a piece at a time, so that a huge one takes no memory beside
// its own.
class Utf8ListText {
public:
    explicit Utf8ListText(const ListStore &entries);

    // The next bytes, at most `room` of them, copied into `scratch`; empty at
    // the end.
    std::string_view Next(char *scratch, std::size_t room);

private:
    bool NextPiece();
    void TakeRun();

    const ListStore &entries_;
    int codePage_;
    LegacyConverter converter_;
    std::size_t next_ = 0;
    std::string_view rest_; // of a long entry being given
    bool restUtf8_ = false; // that entry is UTF-8 already
    bool lineBreakDue_ = false;
    static const std::size_t kOutRoom;
    std::unique_ptr<char[]> out_; // a run given as it stands, or converted by the table
    std::string run_, converted_; // a run for the system's converter, and what it gave
    std::string_view pending_;    // what is being given, and how much has gone
    std::size_t offset_ = 0;
};

} // namespace marvolin
