#pragma once

#include "PathParts.h"

#include <string>

// Links and folders of the files a save replaces, on Unix.

// Follows symbolic links from `path` to the file they end at, which need not
// exist yet (a dangling link's target is created). Returns 0 or the error.
int ResolveLinks(std::string &path);

// Makes the folder and any missing folder above it, private to the user as
// the XDG base directory rules ask. Returns 0 or the error that stopped it.
int MakeFolders(const std::string &folder);

// Flushes a folder's entries to disk; a file system that cannot flush a
// folder has nothing to flush.
bool SyncFolder(const std::string &folder);
