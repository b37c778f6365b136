// Which legacy code page a language's old Windows files are in.
#include "rules/LegacyCodePage.h"

#include <array>

namespace marvolin {

namespace {
// A language name is cut to its bare code, which is then looked up row by row in a constant table.
// Chinese is settled before the table, because its code page depends on the script or region and
// not on the code alone. A code found in no row falls back to the Cyrillic page.
struct Languages {
    LegacyCodePage codePage;
    // Places a row leaves over are null, which the lookup must skip before comparing. The 1252 row
    // fills all 24, so one more code there needs a larger array.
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
} // namespace

LegacyCodePage LegacyCodePageFor(std::string_view language)
{
    // "de_DE.UTF-8" gives "de"; a name with no separator is kept whole.
    const std::string_view code = language.substr(0, language.find_first_of("_-.@"));
    if (code == "zh") {
        // The whole name is searched, since the cut code has lost the region: "zh_TW" gives Big5,
        // plain "zh" GBK.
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
