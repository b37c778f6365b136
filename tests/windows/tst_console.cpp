// SPDX-License-Identifier: GPL-3.0-or-later
// The program started from a console, as from cmd.exe: what --help,
// --version and a refused argument print reaches that console, with the
// exit code README states; output sent to a file stays in the file, and a
// start without a console (from Explorer) prints to none and still ends.
// The console here is this test's own, read back from its screen buffer.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::wstring ProgramFile()
{
    // build/tests/windows/tst_console.exe, beside build/marvolin.exe.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    for (int up = 0; up < 3; ++up)
        path.erase(path.find_last_of(L'\\'));
    return path + L"\\marvolin.exe";
}

std::wstring Cmd()
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\cmd.exe";
}

HANDLE Screen()
{
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

void ClearScreen()
{
    const HANDLE screen = Screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    DWORD written = 0;
    FillConsoleOutputCharacterW(screen, L' ', static_cast<DWORD>(info.dwSize.X * info.dwSize.Y), {0, 0}, &written);
    SetConsoleCursorPosition(screen, {0, 0});
    CloseHandle(screen);
}

// The console's text, its lines' trailing blanks left out.
std::string ScreenText()
{
    const HANDLE screen = Screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(screen, &info);
    std::string text;
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), {0, row}, &read);
        std::wstring kept = line.substr(0, read);
        kept.erase(kept.find_last_not_of(L' ') + 1);
        text += std::string(kept.begin(), kept.end()) + "\n"; // all ASCII
    }
    CloseHandle(screen);
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

// Runs a command line and waits for it: in this console (or, detached, in
// none), with no standard handles but the ones given, as Windows starts a
// window program; or, for cmd.exe, with this console's, as a console
// program is started.
DWORD Run(std::wstring commandLine, DWORD flags = 0, HANDLE output = nullptr, bool consoleProgram = false)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!consoleProgram) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = output;
    }
    PROCESS_INFORMATION process{};
    REQUIRE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr, flags, nullptr, nullptr,
                           &startup, &process));
    REQUIRE_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

struct ConsoleCase {
    const wchar_t *arguments;
    DWORD code;
    const char *said; // the start of what the console shows
};

const ConsoleCase kConsoleCases[] = {
    {L"--help", 0, "Usage: "},
    {L"-h", 0, "Usage: "},
    {L"--version", 0, "marvolin 1."},
    {L"-v", 0, "marvolin 1."},
    {L"--code-page 7", 2, "code page"},
    {L"--code-page=cp1", 2, "code page"},
    {L"--code-page", 2, "code page"},
    {L"--bogus", 2, "--bogus is not an option of this program"},
    {L"database1.txt", 2, "the program opens no file named on its command line"},
    {L"--backups --restore x", 2, "stand alone"},
};

} // namespace

TEST_CASE("what the command line answers reaches the console it was started from")
{
    const std::wstring program = L"\"" + ProgramFile() + L"\"";
    for (const bool throughCmd : {false, true})
        for (const ConsoleCase &each : kConsoleCases) {
            const std::wstring line = throughCmd ? L"\"" + Cmd() + L"\" /c \"" + program + L" " + each.arguments + L"\""
                                                 : program + L" " + each.arguments;
            INFO(std::string(line.begin(), line.end()));
            ClearScreen();
            CHECK_EQ(Run(line, 0, nullptr, throughCmd), each.code);
            const std::string said = ScreenText();
            INFO(said);
            CHECK(said.find(each.said) != std::string::npos);
            // A refusal is said once, on one line.
            if (each.code != 0)
                CHECK(said.find('\n') == std::string::npos);
        }
    // The help names the folders.
    ClearScreen();
    Run(program + L" --help");
    CHECK(ScreenText().find("Lists:    ") != std::string::npos);
    CHECK(ScreenText().find("Backups:  ") != std::string::npos);
}

TEST_CASE("output sent to a file stays in the file")
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"marvolin-help.txt";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    ClearScreen();
    CHECK_EQ(Run(L"\"" + ProgramFile() + L"\" --help", 0, file), 0u);
    CloseHandle(file);
    CHECK_EQ(ScreenText(), "");
    const HANDLE read = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char text[16] = {};
    DWORD got = 0;
    ReadFile(read, text, 6, &got, nullptr);
    CloseHandle(read);
    DeleteFileW(path.c_str());
    CHECK_EQ(std::string(text, got), "Usage:");
}

TEST_CASE("a start without a console prints to none and still ends with its code")
{
    // Started by a program that has no console, as Explorer has none: a
    // cmd.exe detached from this test's console.
    const std::wstring program = L"\"" + Cmd() + L"\" /c \"\"" + ProgramFile() + L"\" ";
    ClearScreen();
    CHECK_EQ(Run(program + L"--version\"", DETACHED_PROCESS, nullptr, true), 0u);
    CHECK_EQ(Run(program + L"--code-page 7\"", DETACHED_PROCESS, nullptr, true), 2u);
    CHECK_EQ(ScreenText(), "");
}

namespace {

void PutFile(const std::wstring &path, const std::string &bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string FileText(const std::wstring &path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char text[256] = {};
    DWORD got = 0;
    ReadFile(file, text, sizeof text, &got, nullptr);
    CloseHandle(file);
    return std::string(text, got);
}

} // namespace

TEST_CASE("--backups lists the kept pairs in the console, and --restore puts one back")
{
    // The lists where the program keeps them, in this run's own Wine prefix;
    // any there already are set aside, and put back at the end.
    PWSTR roaming = nullptr;
    REQUIRE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &roaming)));
    const std::wstring lists = std::wstring(roaming) + L"\\Marvolin", aside = lists + L".before-console-test";
    CoTaskMemFree(roaming);
    const bool hadLists = MoveFileW(lists.c_str(), aside.c_str());
    const std::wstring kept = lists + L"\\backups\\2027-01-01_10-00-00_n1_first";
    CreateDirectoryW(lists.c_str(), nullptr);
    CreateDirectoryW((lists + L"\\backups").c_str(), nullptr);
    CreateDirectoryW(kept.c_str(), nullptr);
    PutFile(lists + L"\\database1.txt", "Doom\r\nQuake\r\n");
    PutFile(lists + L"\\database2.txt", "Myst\r\n");
    PutFile(kept + L"\\database1.txt", "Old\r\n");
    const std::wstring program = L"\"" + ProgramFile() + L"\" ";

    ClearScreen();
    CHECK_EQ(Run(program + L"--backups"), 0u);
    CHECK_EQ(ScreenText(),
             "2027-01-01_10-00-00_n1_first  made 2027-01-01 10:00:00  database1.txt: 1 title, database2.txt: 0 titles");

    ClearScreen();
    CHECK_EQ(Run(program + L"--restore 2027-01-01_10-00-00_n1_first"), 0u);
    CHECK_EQ(FileText(lists + L"\\database1.txt"), "Old\r\n");
    // The kept pair held no completed list: there is none, or it is empty.
    const std::string completed = FileText(lists + L"\\database2.txt");
    CHECK((completed.empty() || completed == "<missing>"));
    // The pair it replaced is kept, and listed after the first.
    ClearScreen();
    CHECK_EQ(Run(program + L"--backups"), 0u);
    const std::string listed = ScreenText();
    INFO(listed);
    CHECK(listed.find("database1.txt: 2 titles, database2.txt: 1 title") != std::string::npos);

    ClearScreen();
    CHECK_EQ(Run(program + L"--restore 2027-09-09_00-00-00_n9"), 1u);
    CHECK(ScreenText().find("There is no backup named \"2027-09-09_00-00-00_n9\"") != std::string::npos);
    CHECK_EQ(FileText(lists + L"\\database1.txt"), "Old\r\n");

    std::error_code ignored;
    std::filesystem::remove_all(lists, ignored);
    if (hadLists)
        MoveFileW(aside.c_str(), lists.c_str());
}

int main(int argc, char *argv[])
{
    // A console of this test's own, whatever it was started with (doctest's
    // report still goes where the test's output was sent).
    FreeConsole();
    if (!AllocConsole()) {
        std::printf("no console could be made: not tested\n");
        return 1;
    }
    // Wide and tall enough that nothing wraps or scrolls away.
    const HANDLE screen = Screen();
    SetConsoleScreenBufferSize(screen, {400, 100});
    CloseHandle(screen);
    return doctest::Context(argc, argv).run();
}
