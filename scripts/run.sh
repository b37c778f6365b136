#!/bin/sh
# Builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel --target marvolin
exec build/marvolin
