// The Windows build's speed under Wine: loading 2 × N entries and the
// commands on them, against a floor that reads the same files and notes
// every line start. Run by bench/windows.sh; never a test.
//
//   bench_windows write N   the two list files, N entries each
//   bench_windows first     one load in this fresh process, and its repaint
//   bench_windows floor     the floor, in this fresh process
//   bench_windows warm R    R reloads, R removals of the first entries, R
//                           adds, in one process
#include "widgets/TApplication.h"
#include "Application.h"
#include "Native.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ListFiles.h"
#include "base/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace marvolin;

namespace {

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string Path(int list)
{
    return ListFilePath(list == 1 ? TListFile::InProgress : TListFile::Completed, TFileUse::Save);
}

void Write(long entries)
{
    std::filesystem::create_directories(std::filesystem::path(Widen(Path(1))).parent_path());
    for (int list = 1; list <= 2; ++list) {
        std::ofstream file(std::filesystem::path(Widen(Path(list))), std::ios::binary);
        std::string text;
        for (long i = 0; i < entries; ++i)
            text += "Game title " + std::string(static_cast<std::size_t>(i % 20), 'x') + std::to_string(i) + "\r\n";
        file << text;
    }
}

// What the lists have to repaint, painted.
void PaintLists()
{
    UpdateWindow(Native(Form1->ListBox1)->Handle());
    UpdateWindow(Native(Form1->ListBox2)->Handle());
    GdiFlush();
}

double Floor()
{
    const double start = Now();
    std::size_t lines = 0;
    for (int list = 1; list <= 2; ++list) {
        HANDLE file = CreateFileW(Widen(Path(list)).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size{};
        GetFileSizeEx(file, &size);
        // Memory as the program takes it: not zeroed first.
        const std::size_t bytes = static_cast<std::size_t>(size.QuadPart);
        const std::unique_ptr<char[]> text(new char[bytes + 1]);
        DWORD got = 0;
        ReadFile(file, text.get(), static_cast<DWORD>(bytes), &got, nullptr);
        CloseHandle(file);
        // Every line start (each line here ends with LF), into room for the
        // most lines a text of this size can have.
        const std::unique_ptr<std::uint32_t[]> starts(new std::uint32_t[bytes / 2 + 1]);
        const char *p = text.get(), *end = p + got;
        std::size_t count = 0;
        starts[count++] = 0;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr)
            starts[count++] = static_cast<std::uint32_t>(++p - text.get());
        lines += count;
    }
    const double took = Now() - start;
    return lines > 0 ? took : -1;
}

struct Spread {
    double min, median, max;
};

Spread Of(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

void Print(const char *what, const Spread &spread)
{
    std::printf("%s %.2f %.2f %.2f\n", what, spread.min, spread.median, spread.max);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write") {
        Write(argc > 2 ? std::atol(argv[2]) : 1000000);
        return 0;
    }
    if (mode == "floor") {
        std::printf("%.2f\n", Floor());
        return 0;
    }
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    ShowMainForm(Native(Form1)->Handle(), TShowRequest::Normal);
    RedrawWindow(Native(Form1)->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const auto load = [] {
        const double start = Now();
        Form1->Button8Click(nullptr);
        PaintLists();
        return Now() - start;
    };
    if (mode == "first") {
        std::printf("%.2f\n", load());
        return 0;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    std::vector<double> reloads, removals, adds;
    for (int i = 0; i < runs; ++i)
        reloads.push_back(load());
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        Form1->ListBox1->DeleteString(0);
        Form1->ListBox2->DeleteString(0);
        PaintLists();
        removals.push_back(Now() - start);
    }
    for (int i = 0; i < runs; ++i) {
        Form1->Edit1->SetText("Half-Life 2");
        const double start = Now();
        Form1->Button1Click(nullptr);
        PaintLists();
        adds.push_back(Now() - start);
    }
    Print("reload", Of(reloads));
    Print("remove-first", Of(removals));
    Print("add", Of(adds));
    return 0;
}
