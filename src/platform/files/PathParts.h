#pragma once

#include <string>

// A path's folder and name. Unix separates them with '/', Windows with '\'
// or '/'.
std::string FolderOf(const std::string &path);
std::string NameOf(const std::string &path);
