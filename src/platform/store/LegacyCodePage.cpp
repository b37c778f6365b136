// Which legacy code page an old Windows file is in, told by its bytes or
// by the user's language, and its entries as UTF-8.
#include "store/LegacyCodePage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace marvolin {

namespace {
struct Languages {
    LegacyCodePage codePage;
    std::array<const char *, 24> codes; // the language codes that use it
};

constexpr LegacyCodePage kCyrillic{1251, "windows-1251"};

constexpr Languages kTable[] = {
    {{1250, "windows-1250"}, {"cs", "hu", "pl", "ro", "hr", "sk", "sl", "sq", "bs", "hsb", "dsb"}},
    {kCyrillic, {"ru", "uk", "be", "bg", "sr", "mk", "kk", "ky", "tt", "mn", "ba", "sah", "tg"}},
    {{1252, "windows-1252"}, {"en", "de", "fr", "es", "it", "pt", "nl", "da", "sv", "nb", "nn", "no",
                              "fi", "is", "ca", "eu", "gl", "af", "id", "ms", "sw", "ga", "cy", "fo"}},
    {{1253, "windows-1253"}, {"el"}},
    {{1254, "windows-1254"}, {"tr", "az", "uz"}},
    {{1255, "windows-1255"}, {"he", "yi"}},
    {{1256, "windows-1256"}, {"ar", "fa", "ur", "ps", "sd"}},
    {{1257, "windows-1257"}, {"et", "lv", "lt"}},
    {{1258, "windows-1258"}, {"vi"}},
    {{874, "windows-874"}, {"th"}},
    {{932, "Shift_JIS"}, {"ja"}},
    {{949, "windows-949"}, {"ko"}},
};

// The upper halves of the single-byte code pages.
struct Table {
    int number;
    char16_t upper[128];
};
constexpr Table kTables[] = {
#include "LegacyTables.inc"
};

const Table *TableOf(int number)
{
    for (const Table &table : kTables)
        if (table.number == number)
            return &table;
    return nullptr;
}

char32_t Decoded(const Table &table, unsigned char byte)
{
    return byte < 0x80 ? byte : table.upper[byte - 0x80];
}

bool IsCyrillicLetter(char32_t c)
{
    return c >= 0x400 && c <= 0x4FF;
}

bool IsLatinLetter(char32_t c)
{
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Letters each family's languages use most, lower and upper case.
constexpr std::u16string_view kWesternLetters = u"àáâãäåæçèéêëìíîïñòóôõöøùúûüýÿßÀÁÂÃÄÅÆÇÈÉÊËÍÎÑÓÔÖØÚÜ";
constexpr std::u16string_view kCentralLetters =
    u"áäčďéěíĺľňóôöŕřšťúůüýžąćęłńśźżőűăâîşţÁÄČĎÉĚÍĽŇÓÔÖŘŠŤÚŮÜÝŽĄĆĘŁŃŚŹŻŐŰĂÂÎŞŢ";

// What one byte says for a Latin family: a common letter of it standing
// alone among other letters, a rarer one, or (in a run of bytes above 0x7F,
// which its words seldom have) against it.
long LatinScore(char32_t c, bool inRun, std::u16string_view common)
{
    if (!IsLatinLetter(c) && c != 0x160 && c != 0x161 && c != 0x17D && c != 0x17E && c != 0x152 && c != 0x153)
        return 0;
    if (inRun)
        return -1;
    return common.find(static_cast<char16_t>(c)) != std::u16string_view::npos ? 2 : 1;
}

} // namespace

const char *LegacyCodePageName(int number)
{
    if (number == 950)
        return "Big5";
    if (number == 936)
        return "GBK";
    for (const Languages &languages : kTable)
        if (languages.codePage.number == number)
            return languages.codePage.name;
    return kCyrillic.name;
}

int UserLegacyCodePage()
{
#ifdef _WIN32
    return static_cast<int>(GetACP());
#else
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return LegacyCodePageFor(value).number;
    return kCyrillic.number;
#endif
}

void ScoreLegacyEntry(std::string_view entry, LegacyScores &scores)
{
    static const Table &cyrillic = *TableOf(1251), &western = *TableOf(1252), &central = *TableOf(1250);
    scores.any = true;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const auto byte = static_cast<unsigned char>(entry[i]);
        if (byte < 0x80)
            continue;
        const bool inRun = (i > 0 && static_cast<unsigned char>(entry[i - 1]) >= 0x80) ||
                           (i + 1 < entry.size() && static_cast<unsigned char>(entry[i + 1]) >= 0x80);
        // A Russian word is a run of Cyrillic letters; one alone among
        // Latin ones says little.
        if (IsCyrillicLetter(Decoded(cyrillic, byte)))
            scores.cyrillic += inRun ? 2 : 0;
        scores.western += LatinScore(Decoded(western, byte), inRun, kWesternLetters);
        scores.central += LatinScore(Decoded(central, byte), inRun, kCentralLetters);
    }
}

int DecideLegacyCodePage(const LegacyScores &scores, int usersOwn)
{
    const long best = std::max({scores.cyrillic, scores.western, scores.central});
    if (!scores.any || best <= 0)
        return usersOwn;
    // A tie goes to the user's own code page where it is one of them, and
    // between the two Latin ones to the Western, the more common.
    const std::pair<int, long> pages[] = {{1251, scores.cyrillic}, {1252, scores.western}, {1250, scores.central}};
    for (const auto &[number, score] : pages)
        if (number == usersOwn && score == best)
            return usersOwn;
    for (const auto &[number, score] : pages)
        if (score == best)
            return number;
    return usersOwn;
}

bool LegacyToUtf8(std::string_view bytes, int codePage, std::string &utf8)
{
    const Table *table = TableOf(codePage);
    if (!table)
        return false;
    utf8.clear();
    utf8.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const char32_t c = Decoded(*table, static_cast<unsigned char>(byte));
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return true;
}

LegacyCodePage LegacyCodePageFor(std::string_view language)
{
    const std::string_view code = language.substr(0, language.find_first_of("_-.@"));
    if (code == "zh") {
        const bool traditional =
            language.find("TW") != std::string_view::npos || language.find("HK") != std::string_view::npos ||
            language.find("MO") != std::string_view::npos || language.find("Hant") != std::string_view::npos;
        return traditional ? LegacyCodePage{950, "Big5"} : LegacyCodePage{936, "GBK"};
    }
    for (const Languages &languages : kTable)
        for (const char *known : languages.codes)
            if (known && code == known)
                return languages.codePage;
    return kCyrillic;
}

} // namespace marvolin
