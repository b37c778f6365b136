// SPDX-License-Identifier: GPL-3.0-or-later
// Which code page the old program's titles were written in. Each code page
// reads the same bytes as other letters; only one reads them as words a
// person writes. So each is asked how many words it misreads (letters of two
// alphabets in one word, a symbol between letters, a capital after a small
// letter, a byte it has no letter for, ...), and the user's own code page
// stands unless another misreads fewer.
#include "store/LegacyCodePage.h"

#include "store/LetterTables.h"

#include "LegacyCharacters.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <string>

namespace marvolin {

namespace {

using namespace legacy;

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

// Reads a text's words a character at a time, weighed for a code page's
// languages.
class WordReader {
public:
    explicit WordReader(const Languages &own) : own_(own) {}

    void Take(char32_t c)
    {
        const Character character = Classify(c);
        switch (character.kind) {
        case Character::Letter:
            if (symbolAfterLetter_)
                word_.fault = true;
            symbolAfterLetter_ = false;
            word_.Add(c, character, own_);
            afterLetter_ = true;
            break;
        case Character::Mark:
            if (!afterLetter_)
                word_.fault = true;
            break;
        case Character::Joiner:
            if (!afterLetter_)
                End();
            afterLetter_ = false;
            break;
        case Character::Symbol:
            if (word_.letters > 0 && (afterLetter_ || symbolAfterLetter_))
                symbolAfterLetter_ = true;
            else
                End();
            afterLetter_ = false;
            break;
        case Character::Undefined:
            word_.fault = true;
            ++word_.letters;
            afterLetter_ = false;
            break;
        case Character::Ignored:
            break;
        case Character::Separator:
            End();
            break;
        }
    }

    LegacyReading Done()
    {
        End();
        reading_.known += *std::max_element(std::begin(byLanguage_), std::end(byLanguage_));
        return reading_;
    }

private:
    void End()
    {
        if (word_.letters > 0 && (word_.beyondAscii > 0 || word_.fault)) {
            if (word_.Faulty()) {
                ++reading_.faults;
            } else {
                ++reading_.words;
                reading_.letters += word_.weight;
            }
            reading_.pairs += word_.pairs;
            reading_.misses += word_.misses;
            reading_.known += word_.single;
            for (int language = 0; language < kLanguageBits; ++language)
                byLanguage_[language] += word_.byLanguage[language];
        }
        word_ = Word{};
        symbolAfterLetter_ = false;
        afterLetter_ = false;
    }

    const Languages &own_;
    LegacyReading reading_;
    // A list is mostly in one language (its writer's): its words' pairs
    // weighed in the one they fit best, together.
    long byLanguage_[kLanguageBits] = {};
    Word word_;
    bool symbolAfterLetter_ = false; // a symbol stands after the word's last letter
    bool afterLetter_ = false;       // the last character was a letter or its mark
};

// How the text's words read, weighed for a code page's languages.
LegacyReading ReadText(std::string_view text, const Languages &own)
{
    WordReader reader(own);
    for (std::size_t at = 0; at < text.size();)
        reader.Take(NextCodePoint(text, at));
    return reader.Done();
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
