#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the in-process tests with clang, AddressSanitizer (leak checks
# included) and UndefinedBehaviorSanitizer, and runs them. The end-to-end
# set-up and package tests run the program as a user would; test.sh runs them.
# Arguments go to ctest (-L root: the tests that need root alone).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build build-asan --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd build-asan
# Leak checking is on; tests/lsan.supp names the system libraries whose
# leaks are not ours to fix.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --no-tests=error --timeout 600 --label-exclude 'package|e2e|setup' "$@"
