// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows floors the black-box benchmark (blackbox.py) starts under Wine
// and clicks like the program; never a test.
//
//   bench_windows_floor bare        a bare window with one line, as start-up's floor
//   bench_windows_floor floor       a bare window with a "Загрузка" button: each
//                                   click reads both list files (on one thread,
//                                   as the program does on Windows), notes every
//                                   line start and draws the rows that show
//   bench_windows_floor where TITLE the screen rectangles of that window's
//                                   buttons and lists, one a line
#include "LoadFloor.h"
#include "windows/BareWindow.h"

#include "base/Utf16.h"
#include "ListFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace marvolin;

namespace {

// The main window's places at 96 dpi (Unit1.ui).
constexpr RECT kLists[] = {{8, 48, 8 + 273, 48 + 265}, {344, 48, 344 + 273, 48 + 265}};
constexpr RECT kLoadButton = {632, 96, 632 + 73, 96 + 41};
constexpr int kLoadId = 100;
constexpr int kRowHeight = 13;
constexpr const wchar_t *kListClass = L"MarvolinFloorList";

struct FloorList {
    std::unique_ptr<char[]> text;
    std::unique_ptr<std::uint32_t[]> starts;
    std::size_t count = 0;
};
FloorList floorLists[2];
HWND listWindows[2];
HFONT font;

std::wstring Path(int list)
{
    return Widen(ListFilePath(list == 0 ? TGameList::InProgress : TGameList::Completed, TFileUse::Save));
}

// The file whole, a NUL after it and room to read past it; its line starts
// in an array as long as there can be lines.
FloorList ReadAndIndex(int list)
{
    FloorList file;
    HANDLE handle = CreateFileW(Path(list).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    GetFileSizeEx(handle, &size);
    const auto bytes = static_cast<std::size_t>(size.QuadPart);
    file.text.reset(new char[bytes + 1 + 64]);
    DWORD got = 0;
    ReadFile(handle, file.text.get(), static_cast<DWORD>(bytes), &got, nullptr);
    CloseHandle(handle);
    std::memset(file.text.get() + got, 0, 65);
    file.starts.reset(new std::uint32_t[got + 1]); // as many as there can be lines; never grows
    file.count = bench::IndexText(file.text.get(), file.starts.get());
    return file;
}

LRESULT CALLBACK ListWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    SelectObject(dc, font);
    RECT area;
    GetClientRect(window, &area);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const FloorList &file = floorLists[window == listWindows[0] ? 0 : 1];
    const std::size_t rows = std::min<std::size_t>(file.count, static_cast<std::size_t>(area.bottom / kRowHeight));
    std::wstring row;
    for (std::size_t at = 0; at < rows; ++at) {
        const char *line = file.text.get() + file.starts[at];
        row = Widen(std::string_view(line, std::strcspn(line, "\r\n")));
        ExtTextOutW(dc, 2, 1 + static_cast<int>(at) * kRowHeight, 0, nullptr, row.data(), static_cast<UINT>(row.size()),
                    nullptr);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT CALLBACK FloorWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kLoadId) {
        for (FloorList &file : floorLists)
            file = FloorList{}; // the old lists go, as the program's do
        for (int list = 0; list < 2; ++list)
            floorLists[list] = ReadAndIndex(list);
        for (HWND list : listWindows)
            InvalidateRect(list, nullptr, FALSE);
        return 0;
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND Child(HWND parent, const wchar_t *className, const wchar_t *text, DWORD style, const RECT &place, int id)
{
    HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

int Run(HWND window)
{
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

int Bare()
{
    font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND window = bench::MakeBareWindow(DefWindowProcW, L"MarvolinBare", L"Marvolin bare");
    Child(window, L"STATIC", L"В процессе прохождения:", 0, {8, 32, 8 + 128, 32 + 13}, 1);
    return Run(window);
}

int Floor()
{
    font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    WNDCLASSW listClass{};
    listClass.lpfnWndProc = ListWindow;
    listClass.hInstance = GetModuleHandleW(nullptr);
    listClass.lpszClassName = kListClass;
    RegisterClassW(&listClass);
    HWND window = bench::MakeBareWindow(FloorWindow, L"MarvolinFloor", L"Marvolin floor");
    for (int list = 0; list < 2; ++list)
        listWindows[list] = Child(window, kListClass, L"", WS_BORDER, kLists[list], 0);
    Child(window, L"BUTTON", L"Загрузка", BS_PUSHBUTTON, kLoadButton, kLoadId);
    return Run(window);
}

// What blackbox.py clicks and watches, in screen coordinates, one a line:
// "button X Y WIDTH HEIGHT TEXT" (the text in UTF-8), "list X Y WIDTH HEIGHT",
// "edit X Y WIDTH HEIGHT".
int Where(const char *title)
{
    HWND window = FindWindowA(nullptr, title);
    if (!window)
        return 1;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
            wchar_t className[64], text[64];
            GetClassNameW(child, className, 64);
            GetWindowTextW(child, text, 64);
            const bool button = _wcsicmp(className, L"BUTTON") == 0, edit = _wcsicmp(className, L"EDIT") == 0;
            if (button || edit || _wcsicmp(className, L"LISTBOX") == 0 || std::wstring(className) == kListClass) {
                RECT place;
                GetWindowRect(child, &place);
                std::printf("%s %ld %ld %ld %ld %s\n",
                            button ? "button"
                            : edit ? "edit"
                                   : "list",
                            place.left, place.top, place.right - place.left, place.bottom - place.top,
                            button ? Narrow(text).c_str() : "");
            }
            return TRUE;
        },
        0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bare")
        return Bare();
    if (mode == "floor")
        return Floor();
    if (mode == "where" && argc > 2)
        return Where(argv[2]);
    std::fputs("usage: bench_windows_floor bare | floor | where TITLE\n", stderr);
    return 2;
}
