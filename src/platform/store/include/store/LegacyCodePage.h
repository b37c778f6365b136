// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marvolin {

// The old Windows program wrote its lists in its system's ANSI code page.
// Entries that are not valid UTF-8 are taken to be its, in one of these.
inline constexpr int kLegacyCodePages[] = {1251, 1252, 1250, 1253, 1254, 1255, 1256,
                                           1257, 1258, 874,  932,  936,  949,  950};
bool IsLegacyCodePage(int number);
// Whether a character takes one byte or two (Japanese, Chinese, Korean).
bool IsDoubleByteCodePage(int codePage);
// Where a language tells nothing: this program's own texts are Russian.
inline constexpr int kDefaultLegacyCodePage = 1251;

// The code page Windows uses for a language's legacy ("ANSI") text, by the
// language's code ("ru", "de", "zh_TW", ...). Windows-1251 where the
// language gives no answer, as this program's own texts are Russian.
int LegacyCodePageFor(std::string_view language);
// The user's own: the system's ANSI code page on Windows, the language's
// (LC_ALL, LC_CTYPE, LANG) elsewhere.
int UserLegacyCodePage();

// Legacy bytes as text, by the system's own converter (iconv elsewhere,
// MultiByteToWideChar on Windows: LegacyCodePage_unix.cpp, _win.cpp). A byte or sequence the code page has no
// character for becomes U+FFFD; returns whether there was none.
bool LegacyToUtf16(std::string_view bytes, int codePage, std::u16string &text);
bool LegacyToUtf8(std::string_view bytes, int codePage, std::string &utf8);
// A letter and the mark after it as the one letter they make, where
// Unicode has one (its composed form, NFC, for the old program's texts):
// Windows' converter gives Vietnamese letters and tones apart, iconv
// together; both are made so.
void ComposeMarks(std::u16string &text);
// The other way, for a short text (a character typed): false, and no
// bytes, where the code page has no character for it.
bool Utf16ToLegacy(std::u16string_view text, int codePage, std::string &bytes);

// How many of the first `most` bytes of legacy text make a piece that can be
// converted alone: one that cuts no character in two (and, where it can, no
// word). All of them where the text is no longer.
std::size_t LegacyPieceLength(std::string_view bytes, std::size_t most, int codePage);

// The code page in which a file's entries that are not UTF-8 were written,
// given some of them (`entries`, each ended by LF). The user's own is the
// first answer: it stands wherever it reads every word as a word of its
// languages. Only where it does not, and another reads the entries with
// fewer such faults and more letters of its own, does that one win.
int DecideLegacyCodePage(std::string_view entries, int usersOwn);

// How a code page reads the entries: what the decision weighs.
struct LegacyReading {
    long words = 0;   // words that read as words of the code page's languages
    long letters = 0; // their letters, weighed by how common each is there
    long faults = 0;  // words no language writes so (mixed alphabets, a
                      // symbol between letters, a byte with no character...)
    long pairs = 0;   // pairs of letters read (or characters, for the
                      // double-byte code pages)
    long misses = 0;  // of them, those none of the code page's languages write
    long known = 0;   // the others, weighed by how common each is in the
                      // language each word fits best
};
LegacyReading ReadLegacyEntries(std::string_view entries, int codePage);
// Whether an entry of a file the old program wrote, whose bytes are valid
// UTF-8, reads as words only in UTF-8: misread by fewer words so than in
// the file's code page ("Ведьмак" saved by this program beside the old
// titles). Else it is the old program's too ("카트" in 949 is "ī Ʈ" in UTF-8).
bool ReadsBetterAsUtf8(std::string_view entry, int codePage);

} // namespace marvolin
