// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Display.h"
#include "store/LegacyCodePage.h"
#include "ListFiles.h"
#include "ListsDocument.h"
#include "base/Exception.h"
#include "widgets/TApplication.h"
#include "Unit1.h"
#include "Unit2.h"
#include "base/PathParts.h"
#include "files/FileRead.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace marvolin;

namespace {

// A code page as the user names it: "1252", "cp1252" or "windows-1252";
// 0 for one the old program could not have written in.
int CodePageNamed(std::string_view name)
{
    for (const std::string_view prefix : {"windows-", "cp", "CP"})
        if (name.starts_with(prefix))
            name.remove_prefix(prefix.size());
    if (name.empty() || name.size() > 4 || name.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    const int number = std::atoi(std::string(name).c_str());
    return IsLegacyCodePage(number) ? number : 0;
}

// For --help: the folders as they are for the user running it.
void PrintWhereTheListsAre()
{
    const std::vector<std::string> backups = BackupFolders();
    std::string files;
    for (const ListDescription &list : kLists)
        files += (files.empty() ? "" : ", ") + std::string(list.fileName);
    std::printf("\n"
                "Lists:    %s (%s)\n"
                "Backups:  %s\n"
                "          (or, where the lists' folder takes no new files, %s)\n"
                "Each save keeps the two lists it replaces there, in a folder named by the date\n"
                "and time and numbered in turn: the first pair ever replaced, the newest, and\n"
                "fewer the older they are. To get a pair back: marvolin --backups lists them,\n"
                "marvolin --restore NAME puts one in place (the lists it replaces are kept).\n",
                ListFolder().c_str(), files.c_str(), backups.front().c_str(), backups.back().c_str());
}

// Lines in a list file's bytes: its titles.
std::size_t TitlesIn(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::size_t lines = 0;
    int last = '\n';
    for (int c; (c = std::fgetc(file)) != EOF; last = c)
        lines += c == '\n';
    std::fclose(file);
    return lines + (last != '\n');
}

// --backups: every generation kept, oldest first.
int PrintBackups()
{
    const std::vector<ListsDocument::Kept> kept = ListsDocument::Generations();
    if (kept.empty())
        std::printf("No backups yet: the first save keeps the lists it replaces.\n");
    for (const ListsDocument::Kept &one : kept) {
        std::printf("%s  made %s ", one.name.c_str(), one.made.c_str());
        for (const ListDescription &list : kLists) {
            const std::string file = one.folder + kPathSeparators[0] + list.fileName;
            const std::size_t titles = FileExists(file) ? TitlesIn(file) : 0;
            std::printf("%s %s: %zu %s", &list == kLists ? "" : ",", list.fileName, titles,
                        titles == 1 ? "title" : "titles");
        }
        std::printf("\n");
    }
    return 0;
}

// --restore NAME: that generation's lists in place, as a save puts them.
int Restore(const char *program, const std::string &name)
{
    try {
        ListsDocument lists;
        lists.Restore(name);
    } catch (const Exception &failure) {
        // A notice after the lists were put in place (a record set aside).
        const bool done = std::string_view(failure.what()).starts_with("The stopped save's record");
        std::fprintf(stderr, "%s: %s\n", program, failure.what());
        if (!done)
            return 1;
    }
    std::printf("The lists of %s are in place; the lists they replaced are kept as the newest backup.\n", name.c_str());
    return 0;
}

// What the command line asks for.
struct CommandLine {
    bool help = false, version = false, backups = false;
    std::vector<std::string> restore; // each --restore NAME
    int codePage = 0;                 // --code-page N
    std::vector<const char *> taken;  // the words read here, as they stand in argv
};

void PrintHelp(const char *program)
{
    std::printf("Usage: %s [--code-page N] [--help | --version]\n"
                "       %s --backups | --restore NAME\n"
                "Keeps two lists of computer games: the ones being played through and the ones\n"
                "completed, saved to two plain-text files and loaded back on request.\n"
                "\n"
                "  --code-page N  read the titles of lists the old Windows program wrote in\n"
                "                 code page N (1250-1258, 874, 932, 936, 949 or 950) instead\n"
                "                 of the one their bytes point to\n"
                "  --backups      list the backups kept of the lists, oldest first, and exit\n"
                "  --restore NAME put the lists of backup NAME in place, as a save does (the\n"
                "                 lists it replaces are kept as a backup), and exit\n"
                "  -h, --help     show this help and exit\n"
                "  -v, --version  show the version and exit\n",
                program, program);
    PrintWhereTheListsAre();
}

// Reads the arguments; returns 2 after saying why where they cannot be
// followed, else -1. Arguments it does not know are left for the toolkit.
int ReadCommandLine(int argc, char *argv[], CommandLine &line)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool joined = argument.starts_with("--code-page=");
        if (argument == "--code-page" || joined) {
            if (!joined && i + 1 == argc) {
                std::fprintf(stderr, "%s: --code-page needs a code page, such as 1252\n", argv[0]);
                return 2;
            }
            if (!joined)
                line.taken.push_back(argv[i + 1]);
            const std::string_view name = joined ? argument.substr(argument.find('=') + 1) : argv[++i];
            line.codePage = CodePageNamed(name);
            if (line.codePage == 0) {
                std::fprintf(stderr, "%s: %.*s is not a code page the old lists can be in; one of:", argv[0],
                             static_cast<int>(name.size()), name.data());
                for (const int known : kLegacyCodePages)
                    std::fprintf(stderr, " %d", known);
                std::fprintf(stderr, "\n");
                return 2;
            }
        } else if (argument == "--restore") {
            if (i + 1 == argc) {
                std::fprintf(stderr, "%s: --restore needs the name of a backup, as --backups lists them\n", argv[0]);
                return 2;
            }
            line.taken.push_back(argv[i + 1]);
            line.restore.emplace_back(argv[++i]);
        } else if (argument == "--backups") {
            line.backups = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version" || argument == "-v") {
            line.version = true;
        } else {
            continue; // the toolkit's, or refused once it took its own
        }
        line.taken.push_back(argument.data());
    }
    if (!line.help && !line.version && line.restore.size() + line.backups > 1) {
        std::fprintf(stderr, "%s: --backups and --restore each stand alone: give one of them, once\n", argv[0]);
        return 2;
    }
    return -1;
}

// --help and --version answer and end the program, without a display, and
// so do --backups and --restore. Returns the exit code, or -1 to go on.
int AnswerCommandLine(const char *program, const CommandLine &line)
{
    if (line.help) {
        PrintHelp(program);
        return 0;
    }
    if (line.version) {
        std::printf("marvolin %s\n", MARVOLIN_VERSION);
        return 0;
    }
    if (line.backups)
        return PrintBackups();
    if (!line.restore.empty())
        return Restore(program, line.restore.front());
    return -1;
}

// What is left of the arguments once the toolkit took its own (Qt's
// -platform, -style, -session and the like; it moves the rest up, each
// word as it was): any not read as the program's own is refused. Says so
// and returns 2, else -1.
int RefuseLeftOver(const char *program, int argc, char *argv[], const CommandLine &line)
{
    for (int i = 1; i < argc; ++i) {
        if (std::ranges::find(line.taken, argv[i]) != line.taken.end())
            continue;
        if (argv[i][0] == '-')
            std::fprintf(stderr, "%s: %s is not an option of this program; %s --help lists them\n", program, argv[i],
                         program);
        else
            std::fprintf(stderr,
                         "%s: %s: the program opens no file named on its command line (its lists are in "
                         "%s); %s --help lists its options\n",
                         program, argv[i], ListFolder().c_str(), program);
        return 2;
    }
    return -1;
}
} // namespace

int main(int argc, char *argv[])
{
    // Started without its own name (execve allows no arguments at all,
    // which the kernel may turn into one empty one): the messages still
    // name the program.
    char name[] = "marvolin";
    char *named[] = {name, nullptr};
    if (argc < 1 || !argv[0] || !*argv[0]) {
        argc = 1;
        argv = named;
    }
    CommandLine line;
    if (const int code = ReadCommandLine(argc, argv, line); code >= 0)
        return code;
    if (const int code = AnswerCommandLine(argv[0], line); code >= 0)
        return code;
    if (!FindDisplay(argv[0]))
        return 1;
    const std::string program = argv[0];
    TApplication application(argc, argv);
    if (const int code = RefuseLeftOver(program.c_str(), argc, argv, line); code >= 0)
        return code;
    // Lets the desktop match the windows to the installed menu entry.
    application.SetDesktopId("org.example.Marvolin");
    application.CreateForm(Form1);
    if (line.codePage)
        Form1->Lists.ReadLegacyAs(line.codePage);
    application.CreateForm(Form2);
    Form2->ShowListFolder(ListFolderForDisplay(), ListFolder());
    return application.Run();
}
