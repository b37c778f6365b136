// The failure messages of the file layer.
#include "FileMessages.h"

#include "Paths.h"

std::string CreateErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot create file \"" + FullPath(path) + "\". " + reason;
}

std::string OpenErrorMessage(const std::string &path, const std::string &reason)
{
    return "Cannot open file \"" + FullPath(path) + "\". " + reason;
}
