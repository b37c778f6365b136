#pragma once

#include <string_view>

namespace marvolin {

// The code page Windows uses for a language's legacy ("ANSI") text, by the
// language's code ("ru", "de", "zh_TW", ...): entries that are not valid
// UTF-8 were written by the old Windows program in it. Windows-1251 where
// the language gives no answer, as this program's own texts are Russian.
struct LegacyCodePage {
    int number;       // as Windows numbers it
    const char *name; // as text converters name it
};
LegacyCodePage LegacyCodePageFor(std::string_view language);

} // namespace marvolin
