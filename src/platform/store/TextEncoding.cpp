// SPDX-License-Identifier: GPL-3.0-or-later
// Byte order marks at the start of a list file: UTF-8's dropped, UTF-16
// (marked, or told by where its NULs stand) converted to UTF-8.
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

std::size_t FromUtf16(LargeBytes &text, std::size_t size, bool bigEndian, std::size_t skip)
{
    const auto *in = reinterpret_cast<const unsigned char *>(text.get()) + skip;
    const std::size_t units = (size - skip) / 2;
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

enum class Utf16Order { None, LittleEndian, BigEndian };

bool Utf16Mark(const char *text, std::size_t size, Utf16Order order)
{
    static constexpr unsigned char kLittleEndian[] = {0xFF, 0xFE}, kBigEndian[] = {0xFE, 0xFF};
    return StartsWith(text, size, order == Utf16Order::BigEndian ? kBigEndian : kLittleEndian, 2);
}

// A UTF-16 unit of a text, by its byte order.
unsigned UnitAt(const unsigned char *bytes, std::size_t at, bool bigEndian)
{
    return bigEndian ? bytes[at] << 8 | bytes[at + 1] : bytes[at + 1] << 8 | bytes[at];
}

// Whether the units of a text without a NUL read as text: no line break
// (each has a NUL in UTF-16), no private character, no half of a pair
// (what a legacy code page's bytes read as UTF-16 give).
bool ReadsAsUtf16Text(const unsigned char *bytes, std::size_t size, bool bigEndian)
{
    if (std::memchr(bytes, '\n', size) || std::memchr(bytes, '\r', size))
        return false;
    for (std::size_t at = 0; at + 1 < size; at += 2)
        if (const unsigned code = UnitAt(bytes, at, bigEndian); code >= 0xD800 && code < 0xF900)
            return false;
    return true;
}

// Whether every unit of a text with NULs reads as text: no control but
// tab, CR and LF, and no unit of a script whose block holds a CR or LF byte
// (Gurmukhi and Malayalam, which no code page of the old program had): the
// text's line-break bytes stand beside NULs, in units of their own.
bool UnitsReadAsText(const unsigned char *bytes, std::size_t size, bool bigEndian)
{
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        const unsigned code = UnitAt(bytes, at, bigEndian);
        if ((code < 0x20 && code != '\t' && code != '\r' && code != '\n') || (code >> 8) == '\r' || (code >> 8) == '\n')
            return false;
    }
    return true;
}

// Whether a text is UTF-16, and in which byte order. With a mark (FF FE,
// FE FF), where the rest reads so: whole units, and a NUL in them (every
// line break has one: 0A 00), or, for one title and no line break, no unit
// a text would not hold. FF FE and FE FF are also "яю" and "юя" at the start
// of a Windows-1251 file, which never holds a NUL. Without a mark, where
// every NUL stands on one side of its unit (Latin letters, digits and line
// breaks each have one there; the old program's text has none) and every
// unit reads as text.
Utf16Order Utf16OrderOf(const char *text, std::size_t size, bool hasNul)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    if (size % 2 != 0 || size == 0)
        return Utf16Order::None;
    for (const Utf16Order order : {Utf16Order::LittleEndian, Utf16Order::BigEndian})
        if (Utf16Mark(text, size, order))
            return hasNul || ReadsAsUtf16Text(bytes + 2, size - 2, order == Utf16Order::BigEndian) ? order
                                                                                                   : Utf16Order::None;
    if (!hasNul)
        return Utf16Order::None;
    bool nulOnEven = false, nulOnOdd = false;
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] == 0)
            (i % 2 ? nulOnOdd : nulOnEven) = true;
    if (nulOnEven == nulOnOdd || !UnitsReadAsText(bytes, size, nulOnEven))
        return Utf16Order::None;
    return nulOnEven ? Utf16Order::BigEndian : Utf16Order::LittleEndian;
}

} // namespace

std::size_t ToListText(LargeBytes &text, std::size_t size, ListTextForm *form)
{
    ListTextForm found;
    const std::size_t from = size;
    if (StartsWith(text.get(), size, kUtf8Mark, sizeof kUtf8Mark)) {
        std::memmove(text.get(), text.get() + sizeof kUtf8Mark, size - sizeof kUtf8Mark);
        size -= sizeof kUtf8Mark;
    } else {
        // One look for a NUL over the file, at memory's speed: most have none.
        const bool hasNul = std::memchr(text.get(), '\0', size) != nullptr;
        const Utf16Order order = Utf16OrderOf(text.get(), size, hasNul);
        if (order != Utf16Order::None) {
            const std::size_t mark = Utf16Mark(text.get(), size, order) ? 2 : 0;
            size = FromUtf16(text, size, order == Utf16Order::BigEndian, mark);
            found.fromUtf16 = true;
        } else if (!hasNul) {
            found.verbatim = true;
            if (form)
                *form = found;
            return size;
        }
    }
    // The store ends the text at its first NUL: what stands after it is not
    // read.
    if (const void *nul = std::memchr(text.get(), '\0', size))
        found.cutAt = static_cast<std::size_t>(static_cast<const char *>(nul) - text.get());
    found.verbatim = size == from && !found.fromUtf16;
    if (form)
        *form = found;
    return size;
}

} // namespace marvolin
