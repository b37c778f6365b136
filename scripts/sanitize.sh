#!/bin/sh
# Builds the suite with AddressSanitizer (leak checks included) and
# UndefinedBehaviorSanitizer and runs it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMARVOLIN_SANITIZE=ON >/dev/null
cmake --build build-asan --parallel
cd build-asan
# Leak checking is on; tests/lsan.supp names the system libraries whose
# leaks are not ours to fix.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/../tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --timeout 600
