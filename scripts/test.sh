#!/bin/sh
# Builds everything and runs every test (the end-to-end ones under Xvfb).
set -eu
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd build
ctest --output-on-failure --no-tests=error --timeout 300
