// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build under Wine, timed inside the process: what a click seen
// from outside (blackbox.py) cannot show. Run by bench/windows.sh; never a
// test. Every timed command meets
// memory just handed over and taken back (see TouchAndFree), on both sides.
//
//   bench_windows write N [short]  the two list files, N entries each (titles
//                                  of 10 to 60 bytes; "short": of 15 bytes)
//   bench_windows first            a first and a second load in this fresh
//                                  process, each with its repaint (ms ms)
//   bench_windows save             a first and a later save (ms ms)
//   bench_windows floor-save       write + flush + replace of both files (ms ms)
//   bench_windows memory           peak memory a first and a second load add,
//                                  and the files' bytes (bytes bytes bytes)
//   bench_windows commands R       each command, R runs, on loaded lists, and
//                                  Wine's own list box with as many entries
#include "widgets/TApplication.h"
#include "Application.h"
#include "Native.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ListFiles.h"
#include "base/Utf16.h"
#include "files/FileRead.h"
#include "store/ListStore.h"

#include "windows/BareWindow.h"

#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

double Time(const std::function<void()> &work)
{
    const double start = Now();
    work();
    return Now() - start;
}

std::string Path(int list)
{
    return ListFilePath(list == 1 ? TGameList::InProgress : TGameList::Completed, TFileUse::Save);
}

std::uint64_t FileBytes()
{
    std::uint64_t bytes = 0;
    for (int list = 1; list <= 2; ++list)
        bytes += std::filesystem::file_size(std::filesystem::path(Widen(Path(list))));
    return bytes;
}

// Titles of 10 to 60 bytes, Latin and Cyrillic, or of 15 bytes, none
// starting with a letter.
// The titles as the old program wrote them on a Russian Windows.
std::string InWindows1251(const std::string &utf8)
{
    const std::wstring wide = Widen(utf8);
    const int size = static_cast<int>(wide.size());
    std::string bytes(
        static_cast<std::size_t>(WideCharToMultiByte(1251, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(1251, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

void Write(long entries, bool shortTitles, bool legacy)
{
    static const char *const words[] = {"Quest",  "Legends", "Ведьмак", "Дикая",   "Охота", "Dark",   "Souls",
                                        "Космос", "War",     "Portal",  "Сталкер", "Tomb",  "Raider", "Heroes"};
    std::filesystem::create_directories(std::filesystem::path(Widen(Path(1))).parent_path());
    unsigned random = 1;
    const auto next = [&random] { return (random = random * 1103515245u + 12345u) >> 8; };
    for (int list = 1; list <= 2; ++list) {
        std::string text, title;
        for (long i = 0; i < entries; ++i) {
            const std::size_t target = shortTitles ? 15 : 10 + next() % 51;
            title = std::to_string(i);
            while (title.size() < target)
                title += std::string(" ") + words[next() % std::size(words)];
            while (title.size() > target) { // back to whole UTF-8 characters
                while ((static_cast<unsigned char>(title.back()) & 0xC0) == 0x80)
                    title.pop_back();
                title.pop_back();
            }
            text += title + std::string(target - title.size(), ' ') + "\r\n";
        }
        std::ofstream(std::filesystem::path(Widen(Path(list))), std::ios::binary)
            << (legacy ? InWindows1251(text) : text);
    }
}

// Makes the system hand memory over and take it back, right before a timed
// command on either side: the virtual machine these runs are made on gives
// freed memory back to its host within seconds, and memory the host must
// supply again costs many times more to touch.
void TouchAndFree()
{
    const std::size_t bytes = std::max<std::size_t>(std::size_t{256} << 20, 3 * FileBytes());
    auto *block = static_cast<volatile char *>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!block)
        return;
    for (std::size_t at = 0; at < bytes; at += 4096)
        block[at] = 1;
    VirtualFree(const_cast<char *>(block), 0, MEM_RELEASE);
}

// Handles what the windows have waiting, for about this long: the program
// idle after it is shown, as before a person's first click.
void Idle(DWORD milliseconds)
{
    const DWORD end = GetTickCount() + milliseconds;
    MSG message;
    while (static_cast<int>(end - GetTickCount()) > 0) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(1);
    }
}

// What the main window has to repaint, painted.
void Paint(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

void ShowMain()
{
    ShowMainForm(Native(Form1)->Handle(), TShowRequest::Normal);
    Paint(Native(Form1)->Handle());
    Idle(250);
}

int FloorSave()
{
    std::string texts[2];
    for (int list = 1; list <= 2; ++list) {
        std::ifstream file(std::filesystem::path(Widen(Path(list))), std::ios::binary);
        texts[list - 1].assign(std::istreambuf_iterator<char>(file), {});
    }
    double times[2];
    for (double &time : times) {
        TouchAndFree();
        time = Time([&] {
            for (int list = 1; list <= 2; ++list) {
                const std::wstring path = Widen(Path(list)) + L".floor", fresh = path + L".tmp";
                HANDLE handle = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
                DWORD written = 0;
                WriteFile(handle, texts[list - 1].data(), static_cast<DWORD>(texts[list - 1].size()), &written,
                          nullptr);
                FlushFileBuffers(handle);
                CloseHandle(handle);
                if (!ReplaceFileW(path.c_str(), fresh.c_str(), nullptr, 0, nullptr, nullptr))
                    MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            }
        });
    }
    std::printf("%.2f %.2f\n", times[0], times[1]);
    return 0;
}

LRESULT CALLBACK BareWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// --- the program's own commands ---------------------------------------------------

double LoadAndPaint()
{
    return Time([] {
        Form1->Button8Click(nullptr);
        Paint(Native(Form1)->Handle());
    });
}

std::size_t PeakBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

std::size_t ResidentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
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

// Each command with its repaint, `runs` times; the type-ahead timings wait
// out the list box's typing interval first, so that each key starts a search.
int Commands(int runs)
{
    ShowMain();
    Form1->Button8Click(nullptr);
    Paint(Native(Form1)->Handle());
    HWND form = Native(Form1)->Handle(), list1 = Native(Form1->ListBox1)->Handle();
    const auto command = [&](const char *name, const std::function<void()> &prepare,
                             const std::function<void()> &work) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            prepare();
            times.push_back(Time([&] {
                work();
                Paint(form);
            }));
        }
        Print(name, Of(times));
    };
    command(
        "add", [] { Form1->Edit1->SetText("Ведьмак 3: Дикая Охота"); }, [] { Form1->Button1Click(nullptr); });
    const auto key = [list1](wchar_t letter) { SendMessageW(list1, WM_CHAR, letter, 1); };
    const auto typingInterval = [] { Idle(1100); };
    command("type-ahead-nothing", typingInterval, [&] { key(L'ж'); });
    command(
        "type-ahead-to-end",
        [&] {
            typingInterval();
            Form1->ListBox1->SetItemIndex(-1);
        },
        [&] {
            key(L'в');
            MSG message;
            while (Form1->ListBox1->ItemIndex() < 0)
                if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
        });
    std::vector<std::pair<const char *, int>> places = {{"first", 0}, {"middle", 1}, {"last", 2}};
    for (const auto &[where, at] : places) {
        const auto pick = [at = at](TListBox *list) {
            list->SetItemIndex(at == 0 ? 0 : at == 1 ? list->Count() / 2 : list->Count() - 1);
        };
        command((std::string(">>-") + where).c_str(), [&] { pick(Form1->ListBox1); },
                [] { Form1->Button3Click(nullptr); });
        command((std::string("<<-") + where).c_str(), [&] { pick(Form1->ListBox2); },
                [] { Form1->Button4Click(nullptr); });
        command((std::string("delete-") + where).c_str(),
                [&] {
                    pick(Form1->ListBox1);
                    pick(Form1->ListBox2);
                },
                [] { Form1->Button6Click(nullptr); });
    }
    // Wine's own list box, bare, with as many entries and nothing drawn in
    // them: what its messages cost whoever sends them.
    HWND bare = bench::MakeBareWindow(BareWindow, L"MarvolinBareList", L"Marvolin");
    HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NODATA | LBS_OWNERDRAWFIXED |
                                   LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                               8, 48, 273, 265, bare, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(bare, SW_SHOWNORMAL);
    const int count = Form1->ListBox1->Count();
    std::printf("wine-listbox-setcount %.2f\n", Time([&] {
                    SendMessageW(box, LB_SETCOUNT, static_cast<WPARAM>(count), 0);
                    Paint(bare);
                }));
    const auto bareCommand = [&](const std::string &name, const std::function<void()> &work) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run)
            times.push_back(Time([&] {
                work();
                Paint(bare);
            }));
        Print(name.c_str(), Of(times));
    };
    bareCommand("wine-listbox-add", [box] { SendMessageW(box, LB_ADDSTRING, 0, 0); });
    for (const auto &[where, at] : places) {
        bareCommand(std::string("wine-listbox-delete-") + where, [box, at = at] {
            const auto items = static_cast<int>(SendMessageW(box, LB_GETCOUNT, 0, 0));
            const int index = at == 0 ? 0 : at == 1 ? items / 2 : items - 1;
            SendMessageW(box, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            SendMessageW(box, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
        });
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write") {
        const std::string kind = argc > 3 ? argv[3] : "";
        Write(argc > 2 ? std::atol(argv[2]) : 1000000, kind == "short", kind == "windows-1251");
        return 0;
    }
    if (mode == "floor-save")
        return FloorSave();
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    if (mode == "commands")
        return Commands(argc > 2 ? std::atoi(argv[2]) : 7);
    ShowMain();
    if (mode == "first") {
        TouchAndFree();
        const double first = LoadAndPaint();
        TouchAndFree();
        std::printf("%.2f %.2f\n", first, LoadAndPaint());
        return 0;
    }
    if (mode == "save") {
        LoadAndPaint();
        double times[2];
        for (double &time : times) {
            TouchAndFree();
            time = Time([] { Form1->Button7Click(nullptr); });
        }
        std::printf("%.2f %.2f\n", times[0], times[1]);
        return 0;
    }
    if (mode == "parts") {
        // Where a first load's time goes: the files read, the lists made,
        // then the whole command and its repaint.
        TouchAndFree();
        FileText texts[2];
        const double read = Time([&] {
            for (int list = 1; list <= 2; ++list)
                texts[list - 1] = ReadWholeFile(Path(list), ListStore::NewTextBuffer);
        });
        ListStore stores[2];
        const double made = Time([&] {
            for (int list = 0; list < 2; ++list)
                stores[list].AppendText(std::move(texts[list].bytes), texts[list].size, SIZE_MAX);
        });
        TouchAndFree();
        const double command = Time([] { Form1->Button8Click(nullptr); });
        const double paint = Time([] { Paint(Native(Form1)->Handle()); });
        std::printf("read %.2f made %.2f command %.2f paint %.2f\n", read, made, command, paint);
        return 0;
    }
    if (mode == "memory") {
        const std::size_t before = ResidentBytes();
        LoadAndPaint();
        const std::size_t first = PeakBytes() - before;
        LoadAndPaint();
        std::printf("%zu %zu %llu\n", first, PeakBytes() - before, static_cast<unsigned long long>(FileBytes()));
        return 0;
    }
    std::fputs("unknown mode\n", stderr);
    return 2;
}
