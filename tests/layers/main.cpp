// SPDX-License-Identifier: GPL-3.0-or-later
// The tests of the layers without windows (store, files, rules, the lists'
// document): one program, built for Linux and for Windows (run under Wine).
// Started with "--stopped-save", it is instead a save to be killed.
#define DOCTEST_CONFIG_IMPLEMENT
#include "StoppedSave.h"

#include <doctest.h>

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--stopped-save")
        return marvolin::testing::StoppedSaveChild(std::vector<std::string>(argv, argv + argc));
    return doctest::Context(argc, argv).run();
}
