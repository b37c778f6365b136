#include "widgets/Display.h"
#include "ListFiles.h"
#include "widgets/TApplication.h"
#include "Unit1.h"
#include "Unit2.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace marvolin;

namespace {
// For --help: the folders as they are for the user running it.
void PrintWhereTheListsAre()
{
    const std::vector<std::string> backups = BackupFolders();
    std::printf("\n"
                "Lists:    %s (database1.txt, database2.txt)\n"
                "Backups:  %s\n"
                "          (or, where the lists' folder takes no new files, %s)\n"
                "Each save keeps the two lists it replaces there, in a folder named by the date\n"
                "and time: the first pair ever replaced and the ten newest. To get a pair back,\n"
                "leave Marvolin, copy both files of that folder over the lists, start it, load.\n",
                ListFolder().c_str(), backups.front().c_str(), backups.back().c_str());
}

// --help and --version (-h, -v) answer and end the program, without a
// display; any other argument is ignored. Returns the exit code, or -1 to
// go on.
int AnswerCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: %s [--help | --version]\n"
                        "Keeps two lists of computer games: the ones being played through and the ones\n"
                        "completed, saved to two plain-text files and loaded back on request.\n"
                        "\n"
                        "  -h, --help     show this help and exit\n"
                        "  -v, --version  show the version and exit\n",
                        argv[0]);
            PrintWhereTheListsAre();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("marvolin %s\n", MARVOLIN_VERSION);
            return 0;
        }
    }
    return -1;
}
} // namespace

int main(int argc, char *argv[])
{
    if (const int code = AnswerCommandLine(argc, argv); code >= 0)
        return code;
    if (!FindDisplay(argv[0]))
        return 1;
    TApplication application(argc, argv);
    // Lets the desktop match the windows to the installed menu entry.
    application.SetDesktopId("org.example.Marvolin");
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    Form2->ShowListFolder(ListFolderForDisplay());
    return application.Run();
}
