// SPDX-License-Identifier: GPL-3.0-or-later
// The old program's code pages as text on Linux and other Unix systems,
// by iconv.
#include "store/LegacyCodePage.h"

#include "base/Utf16.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>

#include <iconv.h>

namespace marvolin {

namespace {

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

// A C1 control iconv gave (glibc's CP950 reads 0x80 as U+0080, the only
// one of its code pages that gives one; the others refuse a byte without a
// character): U+FFFD, as Windows' table is read. Returns whether there was
// none.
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
    return (codePage != 950 || NoControls(utf8)) && exact;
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

} // namespace

int UserLegacyCodePage()
{
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return LegacyCodePageFor(value);
    return kDefaultLegacyCodePage;
}

bool LegacyToUtf16(std::string_view bytes, int codePage, std::u16string &text)
{
    std::string utf8;
    const bool exact = LegacyToUtf8(bytes, codePage, utf8);
    text = ToUtf16(utf8);
    return exact;
}

bool Utf16ToLegacy(std::u16string_view text, int codePage, std::string &bytes)
{
    return FromUtf8(ToUtf8(text), codePage, bytes) && !bytes.empty();
}

bool LegacyToUtf8(std::string_view bytes, int codePage, std::string &utf8)
{
    const bool exact = ToUtf8(bytes, codePage, utf8);
    // A mark iconv left apart (U+0300-036F: CC 80 to CD AF) is composed, as
    // on Windows.
    if (utf8.find('\xCC') != std::string::npos || utf8.find('\xCD') != std::string::npos) {
        std::u16string text = ToUtf16(utf8);
        ComposeMarks(text);
        utf8 = ToUtf8(text);
    }
    return exact;
}

} // namespace marvolin
