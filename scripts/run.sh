#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and starts it (installing, as root, only what that
# needs; the tests need more).
set -eu
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh --program
cmake --preset program >/dev/null
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target marvolin
exec build/marvolin
