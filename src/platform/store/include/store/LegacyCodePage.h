#pragma once

#include <string>
#include <string_view>

namespace marvolin {

// The code page Windows uses for a language's legacy ("ANSI") text, by the
// language's code ("ru", "de", "zh_TW", ...): entries that are not valid
// UTF-8 were written by the old Windows program in one. Windows-1251 where
// the language gives no answer, as this program's own texts are Russian.
struct LegacyCodePage {
    int number;       // as Windows numbers it
    const char *name; // as text converters name it
};
LegacyCodePage LegacyCodePageFor(std::string_view language);
// The name text converters know a code page by ("windows-1251").
const char *LegacyCodePageName(int number);
// The user's own: the system's ANSI code page on Windows, the language's
// (LC_ALL, LC_CTYPE, LANG) elsewhere.
int UserLegacyCodePage();

// How well a file's entries that are not UTF-8 read in each code page one
// can be told from the others by: Windows-1251 (Cyrillic), Windows-1252
// (Western) and Windows-1250 (Central European). Russian words are runs of
// letters above 0x7F; Western and Central European ones have a lone
// accented letter among Latin ones, and each family its own letters.
struct LegacyScores {
    bool any = false; // an entry that is not UTF-8 was seen
    long cyrillic = 0, western = 0, central = 0;
};
void ScoreLegacyEntry(std::string_view entry, LegacyScores &scores);
// The code page the scores point to; the user's own where they do not tell.
int DecideLegacyCodePage(const LegacyScores &scores, int usersOwn);

// An entry's legacy bytes as UTF-8, by a single-byte code page; false for a
// code page this has no table of (the multi-byte ones of East Asia).
bool LegacyToUtf8(std::string_view bytes, int codePage, std::string &utf8);

} // namespace marvolin
