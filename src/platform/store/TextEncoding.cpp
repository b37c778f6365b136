// Byte order marks at the start of a list file: UTF-8's dropped, UTF-16
// converted to UTF-8.
#include "store/TextEncoding.h"

#include "store/ListStore.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace marvolin {

namespace {
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr std::uint32_t kReplacement = 0xFFFD;

bool StartsWith(const char *text, std::size_t size, const unsigned char *mark, std::size_t length)
{
    return size >= length && std::memcmp(text, mark, length) == 0;
}

char *PutUtf8(char *out, std::uint32_t code)
{
    if (code < 0x80) {
        *out++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | code >> 6);
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | code >> 12);
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | code >> 18);
        *out++ = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::size_t FromUtf16(LargeBytes &text, std::size_t size, bool bigEndian)
{
    const auto *in = reinterpret_cast<const unsigned char *>(text.get()) + 2;
    const std::size_t units = (size - 2) / 2;
    const auto unit = [in, bigEndian](std::size_t i) -> std::uint32_t {
        return bigEndian ? in[2 * i] << 8 | in[2 * i + 1] : in[2 * i + 1] << 8 | in[2 * i];
    };
    // At most three bytes of UTF-8 for each unit (four for a pair of two).
    LargeBytes converted = ListStore::NewTextBuffer(units * 3);
    char *out = converted.get();
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(++i) - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            code = kReplacement;
        out = PutUtf8(out, code);
    }
    text = std::move(converted);
    return static_cast<std::size_t>(out - text.get());
}
} // namespace

std::size_t ToListText(LargeBytes &text, std::size_t size)
{
    static constexpr unsigned char kLittleEndian[] = {0xFF, 0xFE}, kBigEndian[] = {0xFE, 0xFF};
    if (StartsWith(text.get(), size, kUtf8Mark, sizeof kUtf8Mark)) {
        std::memmove(text.get(), text.get() + sizeof kUtf8Mark, size - sizeof kUtf8Mark);
        return size - sizeof kUtf8Mark;
    }
    // FF FE and FE FF are also "яю" and "юя" at the start of a Windows-1251
    // file: the text is UTF-16 only if it reads as UTF-16, whole units and no
    // line ended by the single bytes CR LF. Otherwise it is the old program's
    // text, and converting it would destroy its titles.
    const auto readsAsUtf16 = [&text, size] {
        return size % 2 == 0 && std::string_view(text.get() + 2, size - 2).find("\r\n") == std::string_view::npos;
    };
    if (StartsWith(text.get(), size, kLittleEndian, 2) && readsAsUtf16())
        return FromUtf16(text, size, false);
    if (StartsWith(text.get(), size, kBigEndian, 2) && readsAsUtf16())
        return FromUtf16(text, size, true);
    return size;
}

} // namespace marvolin
