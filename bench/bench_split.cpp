// SPDX-License-Identifier: GPL-3.0-or-later
// The list text's split alone, each vector width called directly (so the
// AVX2 and SSE2 paths can be timed on a processor that has AVX-512), over
// 1,000,000 generated titles: Latin and Cyrillic, 10 to 60 bytes and 200.
#include "store/ListText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace marvolin;

namespace {

// Titles of `from` to `to` bytes, each letter ASCII or the two bytes of a
// Cyrillic one, each line ended by CR LF; the split's padding after.
std::string MakeText(bool cyrillic, std::size_t from, std::size_t to, std::size_t count)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> length(from, to);
    std::uniform_int_distribution<int> letter(0, 31);
    std::string text;
    text.reserve(count * (to + 2) + kTextPadding + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bytes = length(random);
        for (std::size_t at = 0; at < bytes;) {
            const int which = letter(random);
            if (cyrillic && which != 0 && at + 2 <= bytes) { // a space now and then
                const int code = 0x430 + which;
                text += static_cast<char>(0xC0 | code >> 6);
                text += static_cast<char>(0x80 | (code & 0x3F));
                at += 2;
            } else {
                text += which == 0 ? ' ' : static_cast<char>('a' + which % 26);
                ++at;
            }
        }
        text += "\r\n";
    }
    text.append(kTextPadding + 1, '\0');
    return text;
}

struct Stats {
    double min, median, max;
};

template <class Split> Stats Time(const std::string &text, Split split, int runs, std::size_t &entries)
{
    std::vector<double> times;
    std::vector<const char *> starts;
    starts.reserve(text.size() / 4);
    std::string copy = text;
    for (int run = 0; run < runs; ++run) {
        std::copy(text.begin(), text.end(), copy.begin()); // the split writes the final NUL
        starts.clear();
        TextBytes told;
        const auto begin = std::chrono::steady_clock::now();
        split(
            copy.data(),
            [&](const char *entry, std::size_t, bool) {
                starts.push_back(entry);
                return true;
            },
            &told);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    }
    entries = starts.size();
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    struct Kind {
        const char *name;
        bool cyrillic;
        std::size_t from, to;
    };
    const Kind kinds[] = {{"Latin 10-60", false, 10, 60},
                          {"Cyrillic 10-60", true, 10, 60},
                          {"Latin 200", false, 200, 200},
                          {"Cyrillic 200", true, 200, 200}};
    for (const Kind &kind : kinds) {
        const std::string text = MakeText(kind.cyrillic, kind.from, kind.to, 1000000);
        const auto show = [&](const char *path, auto split) {
            std::size_t entries = 0;
            const Stats stats = Time(text, split, runs, entries);
            std::printf("%-15s %-7s %6.2f / %6.2f / %6.2f ms (%zu entries)\n", kind.name, path, stats.min, stats.median,
                        stats.max, entries);
        };
        show("sse2", [](char *p, auto &&onEntry, TextBytes *told) { return SplitListTextSse2(p, onEntry, told); });
#ifdef MARVOLIN_AVX2
        if (HasAvx2())
            show("avx2", [](char *p, auto &&onEntry, TextBytes *told) { return SplitListTextAvx2(p, onEntry, told); });
#endif
#ifdef MARVOLIN_AVX512
        if (HasAvx512())
            show("avx512",
                 [](char *p, auto &&onEntry, TextBytes *told) { return SplitListTextAvx512(p, onEntry, told); });
#endif
    }
}
