// SPDX-License-Identifier: GPL-3.0-or-later
// A save killed at a chosen step, in a process of its own.
#include "StoppedSave.h"

#include "ListsDocument.h"
#include "base/Utf16.h"
#include "files/SaveSteps.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace marvolin::testing {

namespace {

// The parent puts this word on the new process's command line and StoppedSaveChild checks for it.
// main() compares with its own copy of the literal, so the two must change together.
constexpr const char *kArgument = "--stopped-save";

[[noreturn]] void KillThisProcess()
{
#ifdef _WIN32
    // 97 marks a kill: RunStoppedSave takes it for "stopped at the step", 0 for "ran to the end",
    // and aborts on other codes.
    TerminateProcess(GetCurrentProcess(), 97);
#else
    ::raise(SIGKILL);
#endif
    std::abort();
}

// A stopped save that went wrong otherwise: no test can go on.
[[noreturn]] void Abort(const std::string &why)
{
    std::fprintf(stderr, "the stopped save %s\n", why.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace

void FillFromText(ListStore &store, const std::string &text)
{
    store = ListStore();
    // Each turn looks for the next CR LF and goes on two bytes after it, so "a\r\n\r\n" gives "a"
    // and an empty entry. Text after the last CR LF is not added.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        store.Append(text.substr(at, end - at));
}

bool RunStoppedSave(const StoppedSave &save)
{
    const std::string later = save.laterSave ? "later" : "first",
                      step = std::to_string(save.stopAt) + (save.noRoomForThreads ? "-tight" : "");
#ifdef _WIN32
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" " + Widen(kArgument) + L" " + Widen(later) + L" " + Widen(step);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Wine on a busy machine now and then fails to start a process
    // (ERROR_INTERNAL_ERROR): it is tried again.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            break;
        const DWORD error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR || attempt == 5)
            Abort("could not be started: error " + std::to_string(error));
        Sleep(100);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (code != 0 && code != 97)
        Abort("ended with code " + std::to_string(code));
    return code == 97;
#else
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/proc/self/exe", "tst_layers", kArgument, later.c_str(), step.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        Abort("ended with code " + std::to_string(WEXITSTATUS(status)));
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
#endif
}

int StoppedSaveChild(const std::vector<std::string> &arguments)
{
    if (arguments.size() != 4 || arguments[1] != kArgument)
        return -1;
    const bool laterSave = arguments[2] == "later";
    const int stopAt = std::atoi(arguments[3].c_str());
    ListsDocument lists;
#ifndef _WIN32
    if (arguments[3].ends_with("-tight")) {
        // A little room for the save's own needs; none for a thread's stack.
        std::FILE *status = std::fopen("/proc/self/statm", "r");
        unsigned long pages = 0;
        if (!status || std::fscanf(status, "%lu", &pages) != 1)
            Abort("could not read its size");
        std::fclose(status);
        const rlim_t room = 4 << 20, used = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{used + room, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            Abort("could not limit its memory");
    }
#endif
    const auto save = [&](const std::string(&texts)[2]) {
        FillFromText(lists.Entries(TGameList::InProgress), texts[0]);
        FillFromText(lists.Entries(TGameList::Completed), texts[1]);
        lists.Save();
    };
    if (laterSave)
        save(kMiddle);
    int steps = 0;
    WatchSaveSteps([&](const SaveStep &) {
        if (++steps == stopAt)
            KillThisProcess();
    });
    save(kNew);
    return 0;
}

} // namespace marvolin::testing
