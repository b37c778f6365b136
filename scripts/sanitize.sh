#!/bin/sh
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMARVOLIN_SANITIZE=ON >/dev/null
cmake --build build-asan --parallel
cd build-asan
# Qt's own libraries are not instrumented; leaks in them are not ours to fix.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 600
