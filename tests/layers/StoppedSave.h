// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A save stopped at one of its steps, as a user meets it: in a process of
// its own, killed there (no clean-up, no destructors), on Linux and under
// Wine alike.

#include "store/ListStore.h"

#include <string>
#include <vector>

namespace marvolin::testing {

// What the stopped process saves, and how.
struct StoppedSave {
    bool laterSave = false; // a save after one of the same run, which takes no backups
    int stopAt = 0;         // the step the process is killed at, from 1; 0: none
    // Under an address-space limit that leaves no room for a thread's stack
    // (Linux only).
    bool noRoomForThreads = false;
};

// Makes the list the entries of a list text (each ended by CR LF).
void FillFromText(ListStore &store, const std::string &text);

// Runs the save in a new process of this program; returns whether it was
// killed (false: it ended before reaching the step).
bool RunStoppedSave(const StoppedSave &save);

// The lists a stopped save writes: the run's first save, and the one after.
inline const std::string kMiddle[2] = {"mid 1\r\nMiddle\r\n", "mid 2\r\n"};
inline const std::string kNew[2] = {"new 1\r\nНовый\r\n", "new 2\r\nDoom\r\nQuake\r\n"};

// Run by main() in the new process: does the save, killing itself at the
// step. Returns the process's exit code.
int StoppedSaveChild(const std::vector<std::string> &arguments);

} // namespace marvolin::testing
