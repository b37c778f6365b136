#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test (the end-to-end ones under Xvfb),
# then says which tests were skipped, why, and how to run them.
set -eu
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
code=0
rm -f build/Testing/results.xml
ctest --test-dir build --output-on-failure --no-tests=error --timeout 300 \
    --output-junit "$PWD/build/Testing/results.xml" || code=$?
if [ -f build/Testing/results.xml ]; then
    echo
    python3 scripts/skipped-tests.py build/Testing/results.xml build
fi
exit "$code"
