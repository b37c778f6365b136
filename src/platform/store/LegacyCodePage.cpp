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

bool IsDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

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

constexpr char16_t kReplacement = 0xFFFD;

// One character's bytes, or U+FFFD where the code page has none for them.
void AppendCharacter(UINT page, const char *bytes, int size, std::u16string &text)
{
    wchar_t wide[4];
    const int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes, size, wide, 4);
    if (length <= 0)
        text += kReplacement;
    else
        text.append(wide, wide + length);
}

// The system's tables give a byte a single-byte code page has no character
// for a C1 control or a private code: U+FFFD, as iconv has it. (The double-
// byte ones' private codes are the user's own characters, and stay.)
bool Exact(std::u16string &text, int codePage)
{
    bool exact = true;
    for (char16_t &unit : text)
        if ((unit >= 0x80 && unit < 0xA0) || (!IsDoubleByte(codePage) && unit >= 0xE000 && unit < 0xF900)) {
            unit = kReplacement;
            exact = false;
        }
    return exact;
}

bool ToUtf16(std::string_view bytes, int codePage, std::u16string &text)
{
    text.clear();
    if (bytes.empty())
        return true;
    const auto size = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF));
    const auto page = static_cast<UINT>(codePage);
    if (const int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0)) {
        text.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, reinterpret_cast<wchar_t *>(text.data()),
                            length);
        return Exact(text, codePage);
    }
    // A sequence the code page has no character for: U+FFFD for it, as on
    // every system (the system's own stand-in differs by code page), and a
    // character at a time from there.
    for (int at = 0; at < size;) {
        const int length = IsDBCSLeadByteEx(page, static_cast<BYTE>(bytes[at])) && at + 1 < size ? 2 : 1;
        AppendCharacter(page, bytes.data() + at, length, text);
        at += length;
    }
    Exact(text, codePage);
    return false;
}

#else

// One converter per code page and thread, opened when first needed: a
// converter keeps state, and opening one loads the system's module for it.
class Converters {
public:
    explicit Converters(bool toUtf8) : toUtf8_(toUtf8) {}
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
        if (converter == Closed()) {
            const std::string legacy = "CP" + std::to_string(codePage);
            converter = toUtf8_ ? iconv_open("UTF-8", legacy.c_str()) : iconv_open(legacy.c_str(), "UTF-8");
        }
        return converter;
    }
    static iconv_t Closed() { return reinterpret_cast<iconv_t>(-1); }

private:
    bool toUtf8_;
    std::array<iconv_t, std::size(kLegacyCodePages)> open_ = Filled();
    static std::array<iconv_t, std::size(kLegacyCodePages)> Filled()
    {
        std::array<iconv_t, std::size(kLegacyCodePages)> all;
        all.fill(Closed());
        return all;
    }
};

// A byte a code page has no character for, which iconv gives a C1 control
// (0x81 in 1252): U+FFFD, as shown and as saved. Returns whether there was none.
bool NoControls(std::string &utf8)
{
    if (utf8.find('\xC2') == std::string::npos)
        return true;
    std::string fixed;
    fixed.reserve(utf8.size());
    bool none = true;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (utf8[i] == '\xC2' && next >= 0x80 && next < 0xA0) {
            fixed += "\xEF\xBF\xBD";
            ++i;
            none = false;
        } else {
            fixed += utf8[i];
        }
    }
    utf8 = std::move(fixed);
    return none;
}

bool ToUtf8(std::string_view bytes, int codePage, std::string &utf8)
{
    static thread_local Converters converters(true);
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
    return NoControls(utf8) && exact;
}

// A short text in a code page; false where it has no character for it.
bool FromUtf8(std::string_view utf8, int codePage, std::string &bytes)
{
    static thread_local Converters converters(false);
    bytes.clear();
    const iconv_t converter = converters.For(codePage);
    if (converter == Converters::Closed())
        return false;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    bytes.resize(utf8.size() * 2 + 8);
    char *in = const_cast<char *>(utf8.data()), *out = bytes.data();
    std::size_t inLeft = utf8.size(), outLeft = bytes.size();
    const bool converted = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
                           iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    bytes.resize(converted ? bytes.size() - outLeft : 0);
    return converted;
}

#endif

} // namespace

bool IsLegacyCodePage(int number)
{
    return std::find(std::begin(kLegacyCodePages), std::end(kLegacyCodePages), number) != std::end(kLegacyCodePages);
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

std::size_t LegacyPieceLength(std::string_view bytes, std::size_t most, int codePage)
{
    if (bytes.size() <= most)
        return bytes.size();
    // After a space, a digit or a sign: no code page has a character that
    // goes on past one of these (each is below every second byte of a
    // double-byte character, and no mark follows it).
    for (std::size_t end = most; end > most / 2; --end)
        if (static_cast<unsigned char>(bytes[end - 1]) < 0x40)
            return end;
    if (!IsDoubleByte(codePage))
        return most;
    // Else from the start, a character at a time: a lead byte takes the
    // next one with it.
    const auto lead = [codePage](unsigned char byte) {
        return codePage == 932 ? (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)
                               : byte >= 0x81 && byte <= 0xFE;
    };
    std::size_t end = 0;
    while (true) {
        const std::size_t next = end + (lead(static_cast<unsigned char>(bytes[end])) ? 2 : 1);
        if (next > most)
            return end > 0 ? end : most;
        end = next;
    }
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

bool Utf16ToLegacy(std::u16string_view text, int codePage, std::string &bytes)
{
#ifdef _WIN32
    bytes.clear();
    if (text.empty())
        return true;
    BOOL lost = FALSE;
    const auto *wide = reinterpret_cast<const wchar_t *>(text.data());
    const auto size = static_cast<int>(text.size());
    const auto page = static_cast<UINT>(codePage);
    bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(page, 0, wide, size, nullptr, 0, nullptr, &lost)));
    WideCharToMultiByte(page, 0, wide, size, bytes.data(), static_cast<int>(bytes.size()), nullptr, &lost);
    if (lost || bytes.empty())
        bytes.clear();
    return !bytes.empty();
#else
    return FromUtf8(ToUtf8(text), codePage, bytes) && !bytes.empty();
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
