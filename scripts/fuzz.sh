#!/bin/bash
# Fuzzes the list file reader for the given number of seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
mkdir -p build-fuzz/corpus
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -Isrc \
    tests/fuzz/fuzz_listtext.cpp tests/ReferenceListText.cpp tests/StoreText.cpp src/platform/EntryIndex.cpp src/platform/ListStore.cpp src/platform/LargeBuffer.cpp \
    -o build-fuzz/fuzz_listtext
printf 'A\r\n\r\nB\r\n' > build-fuzz/corpus/saved
printf 'A\n\rB\0C' > build-fuzz/corpus/mixed
build-fuzz/fuzz_listtext -max_total_time="${1:-60}" -max_len=4096 -print_final_stats=0 build-fuzz/corpus 2>&1 | tail -3
