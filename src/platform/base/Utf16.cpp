// SPDX-License-Identifier: GPL-3.0-or-later
// Converting between the program's UTF-8 and UTF-16, by the standard's rules
// (no overlong forms, no surrogates, nothing above U+10FFFF in UTF-8).
#include "base/Utf16.h"

namespace marvolin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character at `at`, and how many bytes it takes; an invalid sequence
// is one byte of U+FFFD.
char32_t DecodeAt(std::string_view text, std::size_t &at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // Continuation bytes (0x80 to 0xBF) get length 0, and so do 0xC0 and 0xC1, which could only
    // start overlong forms of ASCII.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // The length is checked against the end here, so the loop below never reads past the text.
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    // The shift leaves just the lead's payload bits: 0xE2 has length 3 and mask 0x0F, giving 2,
    // and E2 82 AC then builds up to 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded afresh: E2
            // 41 gives U+FFFD and then "A".
            ++at;
            return kReplacement;
        }
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    // Two-byte forms need no check, since a lead of 0xC2 or more already gives at least 0x80.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++at;
        return kReplacement;
    }
    at += length;
    return c;
}

// Expects a character of at most 0x10FFFF that is no surrogate; ToUtf8 replaces lone surrogates
// before calling.
void Encode(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string wide;
    // Enough for any input: no byte yields more than one unit, and a surrogate pair comes from
    // four bytes.
    wide.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = DecodeAt(utf8, at);
        if (c < 0x10000) {
            wide += static_cast<char16_t>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten,
            // 0x200, give 0xDE00.
            wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return wide;
}

bool IsUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        // An invalid sequence decodes as U+FFFD of one byte; the real U+FFFD
        // takes three.
        const std::size_t before = at;
        if (DecodeAt(bytes, at) == kReplacement && at == before + 1)
            return false;
    }
    return true;
}

std::string ToUtf8(std::u16string_view utf16)
{
    std::string narrow;
    // A unit takes at most three bytes; a pair takes four for its two units.
    narrow.reserve(utf16.size() * 3);
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        char32_t c = utf16[at];
        // Only a high surrogate directly followed by a low one is joined, and the ++at below
        // consumes the second unit.
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 && utf16[at + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++at] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = kReplacement;
        Encode(c, narrow);
    }
    return narrow;
}

} // namespace marvolin
