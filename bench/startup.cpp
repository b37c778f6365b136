// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up time: from starting a program until its main window is first
// painted onto the screen (Qt's first flush of a window, from Qt's own
// painting log), on a real X server; Marvolin against a bare Qt program
// showing a window of the same size with one line of text, and the same
// window empty; in turn, RUNS times each.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_startup BUILD_DIR [RUNS]
//
// The waiting side blocks on the program's log, so nothing competes with
// the program for the processors while it starts.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from fork to the first line of the program's log that says a
// window was flushed to the screen; -1 if it ended first.
double TimeToFirstPaint(const std::vector<std::string> &command)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        std::exit(2);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    ::close(pipeEnds[1]);
    std::string log;
    char buffer[4096];
    double ms = -1;
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        log.append(buffer, static_cast<std::size_t>(got));
        if (log.find("Flushing QRegion") != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    ::kill(child, SIGTERM);
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return ms;
}

struct Spread {
    std::vector<double> times;
    double Median() const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    std::string Describe() const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f / %.0f / %.0f", *std::min_element(times.begin(), times.end()), Median(),
                      *std::max_element(times.begin(), times.end()));
        return text;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const std::string build = argc > 1 ? argv[1] : "build";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    char data[] = "/tmp/bench-startup-XXXXXX";
    if (!::mkdtemp(data))
        return 2;
    ::setenv("XDG_DATA_HOME", data, 1);
    ::setenv("QT_LOGGING_RULES", "qt.widgets.painting=true", 1);

    const std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
        {"Marvolin", {build + "/marvolin"}},
        {"bare Qt window with one line of text", {build + "/bench/bench_bare_window", "--label"}},
        {"bare Qt window, empty", {build + "/bench/bench_bare_window"}},
    };
    std::vector<Spread> spreads(programs.size());
    for (int round = 0; round <= runs; ++round) // round 0 warms the caches
        for (std::size_t i = 0; i < programs.size(); ++i)
            if (const double ms = TimeToFirstPaint(programs[i].second); round > 0) {
                if (ms < 0) {
                    std::fprintf(stderr, "%s ended before it painted\n", programs[i].first.c_str());
                    return 1;
                }
                spreads[i].times.push_back(ms);
            }
    ::rmdir(data);

    std::printf("\n### Start-up to the first paint of the main window (Xvfb, %d runs each, in turn)\n\n", runs);
    std::printf("| measure | Marvolin (min / median / max ms) | compared with | that (min / median / max ms) | ratio "
                "of medians |\n"
                "|---|---:|---|---:|---:|\n");
    for (std::size_t i = 1; i < programs.size(); ++i)
        std::printf("| start-up to first paint | %s | %s | %s | %.2f |\n", spreads[0].Describe().c_str(),
                    programs[i].first.c_str(), spreads[i].Describe().c_str(),
                    spreads[0].Median() / spreads[i].Median());
    const double ratio = spreads[0].Median() / spreads[1].Median();
    std::printf("@goal|start-up ≤ 1.1 × a bare window with one line of text|%.0f ms (%s)|%.0f ms (%s)|%.2f|1.10|%s\n",
                spreads[0].Median(), spreads[0].Describe().c_str(), spreads[1].Median(), spreads[1].Describe().c_str(),
                ratio, ratio <= 1.1 ? "yes" : "no");
    return 0;
}
