#!/bin/sh
# Cross-builds for Windows with Debian's MinGW-w64 what builds there so far:
# the store and the file layer, on the Win32 API.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh g++-mingw-w64-x86-64-posix
cmake --preset windows >/dev/null
cmake --build build-windows --parallel --target marvolin_store marvolin_files
echo "store and file layer build for Windows"
