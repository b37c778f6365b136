// Temporary files' names, the same on every platform.
#include "Leftovers.h"

#include <random>

std::string TemporaryName(const std::string &file)
{
    static std::mt19937 generator{std::random_device{}()};
    return file + '.' + std::to_string(generator()) + ".tmp";
}

bool IsTemporaryOf(std::string_view entry, std::string_view name)
{
    constexpr std::string_view kSuffix = ".tmp";
    if (entry.size() < name.size() + 1 + 1 + kSuffix.size() || !entry.starts_with(name) || entry[name.size()] != '.' ||
        !entry.ends_with(kSuffix))
        return false;
    const std::string_view number = entry.substr(name.size() + 1, entry.size() - name.size() - 1 - kSuffix.size());
    return number.find_first_not_of("0123456789") == std::string_view::npos;
}
