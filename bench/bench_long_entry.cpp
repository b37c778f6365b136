// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a list whose one entry is huge: the text a save writes, produced a
// piece at a time, with and without a final CR LF (a file made elsewhere
// often lacks it). Milliseconds, min / median / max.
#include "store/ListStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace marvolin;

int main(int argc, char *argv[])
{
    const std::size_t bytes = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 128) << 20;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    std::vector<char> scratch(256 * 1024);
    for (const bool lineEnd : {true, false}) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            LargeBytes text = ListStore::NewTextBuffer(bytes + 2);
            std::memset(text.get(), 'x', bytes);
            std::memcpy(text.get() + bytes, "\r\n", 2);
            ListStore store;
            store.AppendText(std::move(text), bytes + (lineEnd ? 2 : 0), SIZE_MAX);
            const auto start = std::chrono::steady_clock::now();
            ListStore::TextCursor cursor;
            std::size_t written = 0;
            for (std::string_view piece; !(piece = store.NextText(cursor, scratch.data(), scratch.size())).empty();)
                written += piece.size();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (written != bytes + 2)
                return 1;
        }
        std::sort(times.begin(), times.end());
        std::printf("| the text of one entry of %zu MiB, %s | %.1f / %.1f / %.1f ms |\n", bytes >> 20,
                    lineEnd ? "with its CR LF" : "without a final CR LF", times.front(), times[times.size() / 2],
                    times.back());
    }
    return 0;
}
