// SPDX-License-Identifier: GPL-3.0-or-later
// Which code page the old program's titles were written in. Each code page
// reads the same bytes as other letters; only one reads them as words a
// person writes. So each is asked how many words it misreads (letters of two
// alphabets in one word, a symbol between letters, a capital after a small
// letter, a byte it has no letter for, ...), and the user's own code page
// stands unless another misreads fewer.
#include "store/LegacyCodePage.h"

#include "store/LetterTables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <string>

namespace marvolin {

namespace {

enum Script : unsigned {
    kNoScript = 0,
    kLatin = 1 << 0,
    kCyrillic = 1 << 1,
    kGreek = 1 << 2,
    kHebrew = 1 << 3,
    kArabic = 1 << 4,
    kThai = 1 << 5,
    kHan = 1 << 6,
    kKana = 1 << 7,
    kHalfwidthKana = 1 << 8,
    kHangul = 1 << 9,
};

enum class Case { None, Upper, Lower };

struct Character {
    enum Kind {
        Separator, // spaces, digits, punctuation: between words
        Letter,
        Mark,      // an accent or vowel sign, on the letter before it
        Joiner,    // an apostrophe, inside a word
        Symbol,    // "£", "¹", "№": fine between words, not inside one
        Undefined, // a byte the code page has no character for
        Ignored,   // direction and joining marks
    } kind = Separator;
    Script script = kNoScript;
    Case letterCase = Case::None;
};

bool In(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Latin letters' case: Latin-1 by halves, the extended blocks mostly in
// pairs of capital and small letter.
Case LatinCase(char32_t c)
{
    if (c < 0x100)
        return c < 0xDF ? Case::Upper : Case::Lower;
    if (c == 0x130 || c == 0x178)
        return Case::Upper;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F || c == 0x192)
        return Case::Lower;
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E))
        return c % 2 ? Case::Upper : Case::Lower;
    if (c < 0x180 || In(c, 0x1E00, 0x1EFF))
        return c % 2 ? Case::Lower : Case::Upper;
    if (c == 0x1A0 || c == 0x1AF)
        return Case::Upper;
    if (c == 0x1A1 || c == 0x1B0)
        return Case::Lower;
    return Case::None;
}

Character Letter(Script script, Case letterCase = Case::None)
{
    return {Character::Letter, script, letterCase};
}

Character Classify(char32_t c)
{
    using K = Character;
    if (c < 0x80) {
        if (In(c, 'A', 'Z'))
            return Letter(kLatin, Case::Upper);
        if (In(c, 'a', 'z'))
            return Letter(kLatin, Case::Lower);
        if (c == '\'')
            return {K::Joiner};
        return {c < 0x20 && c != '\t' && c != '\n' ? K::Undefined : K::Separator};
    }
    if (c < 0xA0 || c == 0xFFFD || In(c, 0xE000, 0xF8FF))
        return {K::Undefined};
    if (c == 0xA0 || c == 0xAB || c == 0xBB)
        return {K::Separator};
    if (In(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7)
        return Letter(kLatin, LatinCase(c));
    if (In(c, 0x250, 0x2AF))
        return Letter(kLatin, Case::Lower);
    if (In(c, 0x300, 0x36F))
        return {K::Mark};
    if (In(c, 0x386, 0x3FF) && c != 0x387)
        return Letter(kGreek, In(c, 0x386, 0x38F) || In(c, 0x391, 0x3AB) ? Case::Upper : Case::Lower);
    if (In(c, 0x400, 0x52F)) {
        if (In(c, 0x482, 0x489))
            return {K::Mark};
        if (c < 0x460)
            return Letter(kCyrillic, c < 0x430 ? Case::Upper : Case::Lower);
        return Letter(kCyrillic, c % 2 ? Case::Lower : Case::Upper);
    }
    if (In(c, 0x591, 0x5C7) && c != 0x5BE && c != 0x5C0 && c != 0x5C3 && c != 0x5C6)
        return {K::Mark};
    if (In(c, 0x5D0, 0x5F2))
        return Letter(kHebrew);
    if (In(c, 0x64B, 0x65F) || c == 0x670 || In(c, 0x6D6, 0x6ED))
        return {K::Mark};
    if (In(c, 0x621, 0x64A) || In(c, 0x671, 0x6D5) || In(c, 0xFB50, 0xFDFF) || In(c, 0xFE70, 0xFEFC))
        return Letter(kArabic);
    if (In(c, 0x600, 0x6FF))
        return {K::Separator};
    if (c == 0xE31 || In(c, 0xE34, 0xE3A) || In(c, 0xE47, 0xE4E))
        return {K::Mark};
    if (In(c, 0xE01, 0xE30) || In(c, 0xE32, 0xE33) || In(c, 0xE40, 0xE46))
        return Letter(kThai);
    if (In(c, 0xE50, 0xE5B))
        return {K::Separator};
    if (In(c, 0x1E00, 0x1EFF))
        return Letter(kLatin, LatinCase(c));
    if (In(c, 0x200B, 0x200F))
        return {K::Ignored};
    if (c == 0x2019)
        return {K::Joiner};
    if (In(c, 0x2010, 0x2027) || c == 0x2039 || c == 0x203A)
        return {K::Separator};
    if (c == 0x3005 || c == 0x3007 || In(c, 0x3400, 0x4DBF) || In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF) ||
        c >= 0x20000)
        return Letter(kHan);
    if (In(c, 0x3000, 0x303F) || c == 0x30FB || In(c, 0xFF01, 0xFF65))
        return {K::Separator};
    if (In(c, 0x3041, 0x30FF) || In(c, 0x31F0, 0x31FF))
        return Letter(kKana);
    if (In(c, 0xAC00, 0xD7A3) || In(c, 0x1100, 0x11FF) || In(c, 0x3131, 0x318E) || In(c, 0xFFA0, 0xFFDC))
        return Letter(kHangul);
    if (In(c, 0xFF66, 0xFF9F))
        return Letter(kHalfwidthKana);
    return {K::Symbol};
}

// The alphabet a code page was made for, and what its languages write:
// their letters beyond ASCII and the pairs of letters their words hold
// (LetterTables.h, made from CLDR and hunspell's word lists).
struct Languages {
    int codePage;
    unsigned scripts;
    const letters::Table *table;
};
constexpr unsigned kScriptsOf[][2] = {
    {1250, kLatin},
    {1251, kCyrillic},
    {1252, kLatin},
    {1253, kGreek},
    {1254, kLatin},
    {1255, kHebrew},
    {1256, kArabic},
    {1257, kLatin},
    {1258, kLatin},
    {874, kThai},
    {932, kHan | kKana | kHalfwidthKana},
    {936, kHan},
    {949, kHangul},
    {950, kHan},
};

const letters::Table *TableOf(int codePage)
{
    for (const letters::Table &table : letters::kTables)
        if (table.codePage == codePage)
            return &table;
    return nullptr;
}

Languages OwnOf(int codePage)
{
    for (const auto &[page, scripts] : kScriptsOf)
        if (static_cast<int>(page) == codePage)
            return {codePage, scripts, TableOf(codePage)};
    return {1251, kCyrillic, TableOf(1251)};
}

bool Writes(const letters::Table *table, char32_t c)
{
    return table && c < 0x10000 &&
           std::binary_search(table->letters, table->letters + table->letterCount, static_cast<char16_t>(c));
}

// What the languages say of a pair of letters: how common it is (0: none
// writes it) << 12 | which of them write it.
unsigned PairInfo(const letters::Table *table, char32_t first, char32_t second)
{
    if (!table || first >= 0x10000 || second >= 0x10000)
        return 0;
    const std::uint32_t pair = static_cast<std::uint32_t>(first) << 16 | static_cast<std::uint32_t>(second);
    const std::uint32_t *end = table->pairs + table->pairCount, *at = std::lower_bound(table->pairs, end, pair);
    return at != end && *at == pair ? table->pairInfo[at - table->pairs] : 0;
}

constexpr int kLanguageBits = 12;

// A letter as its small letter, where the pairs are kept so.
char32_t Lower(char32_t c, Case letterCase)
{
    if (letterCase != Case::Upper)
        return c;
    if (c < 0x80 || In(c, 0xC0, 0xDE) || In(c, 0x391, 0x3AB) || In(c, 0x410, 0x42F))
        return c + 0x20;
    if (In(c, 0x400, 0x40F))
        return c + 0x50;
    if (c == 0x130)
        return 'i';
    if (c == 0x178)
        return 0xFF;
    if (c == 0x386)
        return 0x3AC;
    if (In(c, 0x388, 0x38A))
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (In(c, 0x38E, 0x38F))
        return c + 0x3F;
    if (In(c, 0x139, 0x148) || In(c, 0x179, 0x17E) || c < 0x250 || In(c, 0x1E00, 0x1EFF) || In(c, 0x460, 0x52F))
        return c + 1;
    return c;
}

// A letter's weight in a code page: a letter its languages write 2, a
// letter of its alphabet or of another 1, a letter of its own Latin
// alphabet that none of its main languages use (Icelandic "þ" in 1252) 0.
int Weight(char32_t c, Script script, const Languages &own)
{
    if (!(script & own.scripts))
        return 1;
    if (!(own.scripts & kLatin) || Writes(own.table, c))
        return 2;
    return In(c, 0xC0, 0xFF) ? 0 : 1;
}

// One word being read: what a verdict on it needs.
struct Word {
    int letters = 0;
    int beyondAscii = 0; // letters beyond ASCII
    unsigned scripts = 0;
    int weight = 0;
    bool fault = false;
    Case lastCase = Case::None;
    bool lastBeyondAscii = false;
    char32_t last = 0;
    long pairs = 0, misses = 0;          // pairs of letters read (beyond ASCII), and those no language writes
    long single = 0;                     // the double-byte code pages' characters in common use, weighed
    long byLanguage[kLanguageBits] = {}; // the pairs' weights in each of the code page's languages

    void Add(char32_t c, const Character &letter, const Languages &own)
    {
        const bool beyond = c >= 0x80;
        // For the characters of the double-byte code pages, each on its own:
        // in common use in its languages or not; for the others, each pair
        // of letters with one beyond ASCII.
        if (beyond && (letter.script & (kHan | kKana | kHalfwidthKana | kHangul))) {
            ++pairs;
            if (Writes(own.table, c))
                single += 2;
            else
                ++misses;
        } else if ((beyond || lastBeyondAscii) && letters > 0 && own.table && own.table->pairCount > 0) {
            ++pairs;
            const unsigned info = PairInfo(own.table, Lower(last, lastCase), Lower(c, letter.letterCase));
            misses += info == 0;
            for (int language = 0; language < kLanguageBits; ++language)
                if (info & (1u << language))
                    byLanguage[language] += info >> kLanguageBits;
        }
        // A capital after a small letter: not how words are written, but
        // where both are ASCII ("PlayStation").
        if (letter.letterCase == Case::Upper && lastCase == Case::Lower && (beyond || lastBeyondAscii))
            fault = true;
        ++letters;
        beyondAscii += beyond;
        scripts |= letter.script;
        if (beyond)
            weight += Weight(c, letter.script, own);
        lastCase = letter.letterCase;
        lastBeyondAscii = beyond;
        last = c;
    }

    // Whether a language writes a word so.
    bool Faulty() const
    {
        if (fault)
            return true;
        // Japanese mixes its two kana with its characters; no other
        // language mixes alphabets within a word.
        const unsigned alphabets = (scripts & kKana) ? scripts & ~kHan : scripts;
        return std::popcount(alphabets) > 1;
    }
};

char32_t NextCodePoint(std::string_view utf8, std::size_t &at)
{
    const auto byte = [&utf8](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + static_cast<std::size_t>(length) > utf8.size()) {
        at = utf8.size();
        return 0xFFFD;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        c = c << 6 | (byte(at + static_cast<std::size_t>(i)) & 0x3F);
    at += static_cast<std::size_t>(length);
    return c;
}

// How the text's words read, weighed for a code page's languages.
LegacyReading ReadText(std::string_view text, const Languages &own)
{
    LegacyReading reading;
    // A list is mostly in one language (its writer's): its words' pairs
    // weighed in the one they fit best, together.
    long byLanguage[kLanguageBits] = {};
    Word word;
    bool symbolAfterLetter = false; // a symbol stands after the word's last letter
    bool afterLetter = false;       // the last character was a letter or its mark
    const auto end = [&] {
        if (word.letters > 0 && (word.beyondAscii > 0 || word.fault)) {
            if (word.Faulty()) {
                ++reading.faults;
            } else {
                ++reading.words;
                reading.letters += word.weight;
            }
            reading.pairs += word.pairs;
            reading.misses += word.misses;
            reading.known += word.single;
            for (int language = 0; language < kLanguageBits; ++language)
                byLanguage[language] += word.byLanguage[language];
        }
        word = Word{};
        symbolAfterLetter = false;
        afterLetter = false;
    };
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        const Character character = Classify(c);
        switch (character.kind) {
        case Character::Letter:
            if (symbolAfterLetter)
                word.fault = true;
            symbolAfterLetter = false;
            word.Add(c, character, own);
            afterLetter = true;
            break;
        case Character::Mark:
            if (!afterLetter)
                word.fault = true;
            break;
        case Character::Joiner:
            if (!afterLetter)
                end();
            afterLetter = false;
            break;
        case Character::Symbol:
            if (word.letters > 0 && (afterLetter || symbolAfterLetter))
                symbolAfterLetter = true;
            else
                end();
            afterLetter = false;
            break;
        case Character::Undefined:
            word.fault = true;
            ++word.letters;
            afterLetter = false;
            break;
        case Character::Ignored:
            break;
        case Character::Separator:
            end();
            break;
        }
    }
    end();
    reading.known += *std::max_element(std::begin(byLanguage), std::end(byLanguage));
    return reading;
}

} // namespace

LegacyReading ReadLegacyEntries(std::string_view entries, int codePage)
{
    std::string text;
    LegacyToUtf8(entries, codePage, text);
    return ReadText(text, OwnOf(codePage));
}

bool ReadsBetterAsUtf8(std::string_view entry, int codePage)
{
    return ReadText(entry, OwnOf(codePage)).faults < ReadLegacyEntries(entry, codePage).faults;
}

namespace {

// How likely a reading is text in the code page's languages: each pair of
// letters they write counts for it, each they do not against it, and a
// misread word far more (no language writes one).
long Evidence(const LegacyReading &reading)
{
    constexpr long kMiss = 2, kFault = 6;
    return reading.known - kMiss * reading.misses - kFault * reading.faults;
}

// How much more evidence another code page needs than the user's own: where
// it is balanced the user's own stands.
constexpr long kOwnLead = 2;
// The bytes of words beyond ASCII a list needs for any evidence: a word of
// a letter or two says nothing of a language (one double-byte character is
// two bytes).
constexpr std::size_t kFewestLetterBytes = 3;

// The bytes of the words (runs of letters and bytes beyond ASCII) with a
// byte beyond ASCII, up to kFewestLetterBytes.
std::size_t LetterBytesBeyondAscii(std::string_view entries)
{
    std::size_t counted = 0, word = 0;
    bool beyond = false;
    for (const char byte : entries) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x80 || static_cast<unsigned>((value | 0x20) - 'a') < 26u) {
            ++word;
            beyond = beyond || value >= 0x80;
            continue;
        }
        counted += beyond ? word : 0;
        if (counted >= kFewestLetterBytes)
            return counted;
        word = 0;
        beyond = false;
    }
    return counted + (beyond ? word : 0);
}

} // namespace

int DecideLegacyCodePage(std::string_view entries, int usersOwn)
{
    const bool ownIsLegacy = IsLegacyCodePage(usersOwn);
    if (entries.empty() || (ownIsLegacy && LetterBytesBeyondAscii(entries) < kFewestLetterBytes))
        return ownIsLegacy ? usersOwn : kLegacyCodePages[0];
    LegacyReading own;
    if (ownIsLegacy)
        own = ReadLegacyEntries(entries, usersOwn);
    // The one with most evidence, then most letters of its own; a tie goes
    // to the more common code page.
    int best = 0;
    LegacyReading bestReading;
    for (const int codePage : kLegacyCodePages) {
        if (codePage == usersOwn)
            continue;
        const LegacyReading reading = ReadLegacyEntries(entries, codePage);
        const long evidence = Evidence(reading), bestEvidence = Evidence(bestReading);
        if (best == 0 || evidence > bestEvidence ||
            (evidence == bestEvidence && reading.letters > bestReading.letters)) {
            best = codePage;
            bestReading = reading;
        }
    }
    // Another wins only with clearly more evidence than the user's own, and
    // where it reads as text of its languages (some evidence for it) or at
    // least misreads fewer words.
    if (ownIsLegacy && (Evidence(bestReading) <= Evidence(own) + kOwnLead ||
                        (Evidence(bestReading) <= 0 && bestReading.faults >= own.faults)))
        return usersOwn;
    return best;
}

} // namespace marvolin
