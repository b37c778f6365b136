#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the list file reader for the given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzz_listtext >/dev/null
mkdir -p build-fuzz/corpus
printf 'A\r\n\r\nB\r\n' > build-fuzz/corpus/saved
printf 'A\n\rB\0C' > build-fuzz/corpus/mixed
build-fuzz/tests/store/fuzz_listtext -max_total_time="${1:-60}" -max_len=4096 -print_final_stats=0 \
    build-fuzz/corpus 2>&1 | tail -3
