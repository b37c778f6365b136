#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace marvolin {

// The type-ahead matcher: a typed text found at the start of entries in any
// case, compared as bytes in place. The text comes as its characters, each
// in every form an entry may hold it in (lower and upper case, in UTF-8 and
// in the legacy code page of the old program's files), already encoded, so
// that no entry is decoded and a million are searched within a frame.
class PrefixMatch {
public:
    using CharacterForms = std::vector<std::string>;
    explicit PrefixMatch(std::vector<CharacterForms> characters) : characters_(std::move(characters))
    {
        // Most entries of a long list differ from the text in their first
        // byte: a table of the bytes the text may start with tells them at
        // one look.
        firstBytes_.fill(characters_.empty());
        if (!characters_.empty())
            for (const std::string &form : characters_.front())
                if (!form.empty())
                    firstBytes_[static_cast<unsigned char>(form.front())] = true;
    }

    // Whether the entry at `entry` (ended by CR or LF, which no form of a
    // typed character holds) starts with the text.
    bool Starts(const char *entry) const
    {
        if (!firstBytes_[static_cast<unsigned char>(*entry)])
            return false;
        for (const CharacterForms &forms : characters_) {
            std::size_t length = 0;
            for (const std::string &form : forms)
                if ((length = Matched(entry, form)) > 0)
                    break;
            if (length == 0)
                return false;
            entry += length;
        }
        return true;
    }

private:
    // The length of `form` if the entry goes on with it, else 0; stops at
    // the first byte that differs, the entry's end at the latest.
    static std::size_t Matched(const char *entry, const std::string &form)
    {
        for (std::size_t i = 0; i < form.size(); ++i)
            if (entry[i] != form[i])
                return 0;
        return form.size();
    }

    std::vector<CharacterForms> characters_;
    std::array<bool, 256> firstBytes_{};
};

} // namespace marvolin
