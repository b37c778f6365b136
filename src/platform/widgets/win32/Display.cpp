// SPDX-License-Identifier: GPL-3.0-or-later
// Windows always has a display to open windows on. What the program says
// before it opens one (--help, --version, an argument it refuses) goes to
// the console it was started from.
#include "widgets/Display.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

#include <windows.h>

namespace marvolin {

namespace {

bool Usable(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool HasConsole()
{
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(screen);
    return true;
}

// The C runtime's stream, and its file number, written to the console.
void ToConsole(FILE *stream, int number)
{
    if (std::freopen("CONOUT$", "w", stream))
        return;
#ifndef _UCRT
    // Wine's C runtime reopens no stream that had no file: it is given one.
    const int file = _wopen(L"CONOUT$", _O_WRONLY | _O_TEXT);
    if (file < 0)
        return;
    _dup2(file, number);
    _close(file);
    stream->_file = number;
#endif
}

// A window program started from cmd.exe or PowerShell has no console of its
// own, and its output would reach no one: it is written to the console of
// the program that started it, before main() runs, for whatever main()
// prints. A start from Explorer has no such console and none is opened;
// output sent to a file or a pipe stays where it was sent.
class ParentConsole {
public:
    ParentConsole()
    {
        const bool output = Usable(STD_OUTPUT_HANDLE), errors = Usable(STD_ERROR_HANDLE);
        if (output && errors)
            return;
        // Refused where the program has a console already (Wine hands a
        // window program its parent's).
        if (!AttachConsole(ATTACH_PARENT_PROCESS) && !HasConsole())
            return;
        attached_ = true;
        if (!output)
            ToConsole(stdout, 1);
        if (!errors)
            ToConsole(stderr, 2);
    }
    ParentConsole(const ParentConsole &) = delete;
    ParentConsole &operator=(const ParentConsole &) = delete;

    // The windows need no console, and one the program stayed attached to
    // would end it, lists unsaved, when the user closes that console.
    void Leave()
    {
        if (!attached_)
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        FreeConsole();
        attached_ = false;
    }

private:
    bool attached_ = false;
};

ParentConsole parentConsole;

} // namespace

bool FindDisplay(const char *)
{
    parentConsole.Leave();
    return true;
}

} // namespace marvolin
