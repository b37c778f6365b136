// SPDX-License-Identifier: GPL-3.0-or-later
// The old program's legacy code pages: which one a user's language has, and
// where a file's text breaks into pieces. The conversions are the
// system's own: LegacyCodePage_unix.cpp (iconv), LegacyCodePage_win.cpp.
#include "store/LegacyCodePage.h"

#include "store/LetterTables.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace marvolin {

namespace {

struct Languages {
    int codePage;
    std::array<const char *, 24> codes; // the language codes that use it
};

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

} // namespace

namespace {

bool IsMark(char32_t unit)
{
    return unit >= 0x300 && unit < 0x370;
}

// What a letter and a mark compose to, or 0.
char16_t Composed(char16_t letter, char16_t mark)
{
    const std::uint32_t pair = static_cast<std::uint32_t>(letter) << 16 | mark;
    // Pairs and what they compose to stand side by side.
    std::size_t low = 0, high = letters::kCompositionCount;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (letters::kCompositions[2 * middle] < pair)
            low = middle + 1;
        else
            high = middle;
    }
    return low < letters::kCompositionCount && letters::kCompositions[2 * low] == pair
               ? static_cast<char16_t>(letters::kCompositions[2 * low + 1])
               : 0;
}

// A letter composed with a mark that NFC puts before the one it already
// holds ("ê" and a dot below: "ẹ" with a circumflex, "ệ"), or 0.
char16_t ComposedBefore(char16_t letter, char16_t mark)
{
    for (std::size_t i = 0; i < letters::kCompositionCount; ++i) {
        if (letters::kCompositions[2 * i + 1] != letter)
            continue;
        const auto base = static_cast<char16_t>(letters::kCompositions[2 * i] >> 16);
        const auto held = static_cast<char16_t>(letters::kCompositions[2 * i] & 0xFFFF);
        if (!IsMark(held) || letters::kMarkClasses[mark - 0x300] >= letters::kMarkClasses[held - 0x300])
            return 0;
        const char16_t first = Composed(base, mark);
        return first ? Composed(first, held) : 0;
    }
    return 0;
}

} // namespace

void ComposeMarks(std::u16string &text)
{
    // Most texts have no mark to compose: one look.
    if (std::none_of(text.begin(), text.end(), IsMark))
        return;
    std::size_t out = 0;
    for (const char16_t unit : text) {
        if (out > 0 && IsMark(unit)) {
            char16_t composed = Composed(text[out - 1], unit);
            if (!composed)
                composed = ComposedBefore(text[out - 1], unit);
            if (composed) {
                text[out - 1] = composed;
                continue;
            }
        }
        text[out++] = unit;
    }
    text.resize(out);
}

bool IsDoubleByteCodePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool IsLegacyCodePage(int number)
{
    return std::find(std::begin(kLegacyCodePages), std::end(kLegacyCodePages), number) != std::end(kLegacyCodePages);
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
    return kDefaultLegacyCodePage;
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
    if (!IsDoubleByteCodePage(codePage))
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

} // namespace marvolin
