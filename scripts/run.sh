#!/bin/sh
# Builds the program and starts it.
set -eu
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build build --parallel --target marvolin
exec build/marvolin
