// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary files' names, the same on every platform.
#include "Leftovers.h"

#include "base/PathParts.h"

#include <random>

namespace marvolin {

namespace {

// A name is at most 255 bytes on the file systems lists are kept on, and a
// temporary name adds at most ".4294967295.tmp" to its file's.
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestMark = 15;
constexpr std::string_view kSuffix = ".tmp";

// The part of a file's name its temporary files begin with: all of it, or
// for a name too long to take the mark, as much as leaves room for it, cut
// where a character begins.
std::string_view Stem(std::string_view name)
{
    if (name.size() <= kLongestName - kLongestMark)
        return name;
    std::size_t cut = kLongestName - kLongestMark;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

} // namespace

std::string TemporaryName(const std::string &file)
{
    static std::mt19937 generator{std::random_device{}()};
    const std::size_t nameStart = file.find_last_of(kPathSeparators) + 1; // 0 when there is none
    const std::string_view name = Stem(std::string_view(file).substr(nameStart));
    return file.substr(0, nameStart).append(name).append(".").append(std::to_string(generator())).append(kSuffix);
}

bool IsTemporaryOf(std::string_view entry, std::string_view name)
{
    const std::string_view stem = Stem(name);
    if (entry.size() < stem.size() + 1 + 1 + kSuffix.size() || !entry.starts_with(stem) || entry[stem.size()] != '.' ||
        !entry.ends_with(kSuffix))
        return false;
    const std::string_view number = entry.substr(stem.size() + 1, entry.size() - stem.size() - 1 - kSuffix.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace marvolin
