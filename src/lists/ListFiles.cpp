#include "lists/ListFiles.h"

#include "platform/Paths.h"

std::string ListFilePath(TListFile list, TFileUse use)
{
    const std::string name = list == TListFile::InProgress ? "database1.txt" : "database2.txt";
#ifdef _WIN32
    return (use == TFileUse::Save ? "C:\\Windows\\" : "C:\\windows\\") + name;
#else
    (void)use;
    return UserDataFolder() + "/marvolin/" + name;
#endif
}
