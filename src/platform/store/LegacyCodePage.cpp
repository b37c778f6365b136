// The old program's legacy code pages: which one a user's language has, and
// their bytes as text, by the system's own converters.
#include "store/LegacyCodePage.h"

#include "base/Utf16.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace marvolin {

namespace {

struct Languages {
    int codePage;
    std::array<const char *, 24> codes; // the language codes that use it
};

constexpr int kCyrillic = 1251;

constexpr Languages kLanguages[] = {
    {1250, {"cs", "hu", "pl", "ro", "hr", "sk", "sl", "sq", "bs", "hsb", "dsb"}},
    {1251, {"ru", "uk", "be", "bg", "sr", "mk", "kk", "ky", "tt", "mn", "ba", "sah", "tg"}},
    {1252, {"en", "de", "fr", "es", "it", "pt", "nl", "da", "sv", "nb", "nn", "no",
            "fi", "is", "ca", "eu", "gl", "af", "id", "ms", "sw", "ga", "cy", "fo"}},
    {1253, {"el"}},
    {1254, {"tr", "az", "uz"}},
    {1255, {"he", "yi"}},
    {1256, {"ar", "fa", "ur", "ps", "sd"}},
    {1257, {"et", "lv", "lt"}},
    {1258, {"vi"}},
    {874, {"th"}},
    {932, {"ja"}},
    {949, {"ko"}},
};

#ifdef _WIN32

bool ToUtf16(std::string_view bytes, int codePage, std::u16string &text)
{
    text.clear();
    if (bytes.empty())
        return true;
    const auto size = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
    const auto page = static_cast<UINT>(codePage);
    bool exact = true;
    int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    DWORD flags = MB_ERR_INVALID_CHARS;
    if (length == 0) {
        // A sequence the code page has no character for: the system's own
        // stand-in for it, as the old program's users saw it.
        exact = false;
        flags = 0;
        length = MultiByteToWideChar(page, 0, bytes.data(), size, nullptr, 0);
    }
    text.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(page, flags, bytes.data(), size, reinterpret_cast<wchar_t *>(text.data()), length);
    return exact;
}

#else

// One converter per code page and thread, opened when first needed: a
// converter keeps state, and opening one loads the system's module for it.
class Converters {
public:
    ~Converters()
    {
        for (iconv_t converter : open_)
            if (converter != Closed())
                iconv_close(converter);
    }
    iconv_t For(int codePage)
    {
        const auto at = std::find(std::begin(kLegacyCodePages), std::end(kLegacyCodePages), codePage);
        if (at == std::end(kLegacyCodePages))
            return Closed();
        iconv_t &converter = open_[static_cast<std::size_t>(at - std::begin(kLegacyCodePages))];
        if (converter == Closed())
            converter = iconv_open("UTF-8", ("CP" + std::to_string(codePage)).c_str());
        return converter;
    }
    static iconv_t Closed() { return reinterpret_cast<iconv_t>(-1); }

private:
    std::array<iconv_t, std::size(kLegacyCodePages)> open_ = Filled();
    static std::array<iconv_t, std::size(kLegacyCodePages)> Filled()
    {
        std::array<iconv_t, std::size(kLegacyCodePages)> all;
        all.fill(Closed());
        return all;
    }
};

bool ToUtf8(std::string_view bytes, int codePage, std::string &utf8)
{
    static thread_local Converters converters;
    utf8.clear();
    const iconv_t converter = converters.For(codePage);
    if (converter == Converters::Closed()) {
        utf8.assign(bytes.size(), '?');
        return false;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // At most three bytes of UTF-8 for each byte in, plus what a code page
    // that composes (1258) holds back until the end.
    utf8.resize(bytes.size() * 3 + 16);
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *out = utf8.data();
    std::size_t outLeft = utf8.size();
    bool exact = true;
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            const std::size_t used = static_cast<std::size_t>(out - utf8.data());
            utf8.resize(utf8.size() * 2);
            out = utf8.data() + used;
            outLeft = utf8.size() - used;
            continue;
        }
        // A byte with no character (EILSEQ), or a sequence cut off at the
        // end (EINVAL): U+FFFD for its first byte, then on.
        exact = false;
        if (outLeft < 3 + 16) {
            const std::size_t used = static_cast<std::size_t>(out - utf8.data());
            utf8.resize(utf8.size() + 64);
            out = utf8.data() + used;
            outLeft = utf8.size() - used;
        }
        iconv(converter, nullptr, nullptr, &out, &outLeft);
        for (const char byte : {'\xEF', '\xBF', '\xBD'})
            *out++ = byte, --outLeft;
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    utf8.resize(static_cast<std::size_t>(out - utf8.data()));
    return exact;
}

#endif

} // namespace

bool IsLegacyCodePage(int number)
{
    return std::find(std::begin(kLegacyCodePages), std::end(kLegacyCodePages), number) != std::end(kLegacyCodePages);
}

const char *LegacyCodePageName(int number)
{
    switch (number) {
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    default: return "windows-1251";
    }
}

int UserLegacyCodePage()
{
#ifdef _WIN32
    return static_cast<int>(GetACP());
#else
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return LegacyCodePageFor(value);
    return kCyrillic;
#endif
}

int LegacyCodePageFor(std::string_view language)
{
    const std::string_view code = language.substr(0, language.find_first_of("_-.@"));
    if (code == "zh") {
        const bool traditional =
            language.find("TW") != std::string_view::npos || language.find("HK") != std::string_view::npos ||
            language.find("MO") != std::string_view::npos || language.find("Hant") != std::string_view::npos;
        return traditional ? 950 : 936;
    }
    for (const Languages &languages : kLanguages)
        for (const char *known : languages.codes)
            if (known && code == known)
                return languages.codePage;
    return kCyrillic;
}

bool LegacyToUtf16(std::string_view bytes, int codePage, std::u16string &text)
{
#ifdef _WIN32
    return ToUtf16(bytes, codePage, text);
#else
    std::string utf8;
    const bool exact = ToUtf8(bytes, codePage, utf8);
    text = ToUtf16(utf8);
    return exact;
#endif
}

bool LegacyToUtf8(std::string_view bytes, int codePage, std::string &utf8)
{
#ifdef _WIN32
    std::u16string text;
    const bool exact = ToUtf16(bytes, codePage, text);
    utf8 = ToUtf8(text);
    return exact;
#else
    return ToUtf8(bytes, codePage, utf8);
#endif
}

} // namespace marvolin
