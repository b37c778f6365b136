#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark on this machine and writes the results into
# bench/README.md, between its "results" marks. Never run as a test.
#
#   bench/run.sh [BUILD_DIR]        (default build-bench, a Release build)
#
# Takes about ten minutes and needs about 6 GB of memory and 4 GB of disk
# (2 x 30,000,000 entries for the command timings).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-bench}
"$ROOT/scripts/install-deps.sh" libxdamage1 libxtst6 libuchardet-dev libicu-dev
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMARVOLIN_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" >/dev/null

OUT=$(mktemp)
trap 'rm -f "$OUT" "$OUT.md"' EXIT
quiet() { "$@" 2> >(grep -v XDG_RUNTIME_DIR >&2); }
{
    quiet "$BUILD/bench/bench_lists" --runs 7 100000 1000000 5000000
    echo
    echo "### First load seen from outside: a click sent through XTEST to the lists' last DAMAGE (2 × N titles)"
    echo
    xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$ROOT/bench/blackbox.py" "$BUILD" 11 \
        100x10-60 1000x10-60 10000x10-60 100000x10-60 1000000x10-60 10000000x10-60 \
        1000000x1 1000000x3 1000000x15 1000000x200 10000000x1
    quiet "$BUILD/bench/bench_lists" --memory
    quiet "$BUILD/bench/bench_lists" --runs 7 --commands 30000000
    xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/bench_startup" "$BUILD" 15
    echo
    echo "### Scrolling long titles (each step from its event to the end of its repaint)"
    quiet "$BUILD/bench/bench_scroll" 15
    echo
    echo "### Saving one huge entry (the text a save writes, produced a piece at a time)"
    echo
    echo "| measurement | min / median / max |"
    echo "|---|---|"
    "$BUILD/bench/bench_long_entry" 128 7
    echo
    echo "### Telling an old list's code page: the rule against uchardet and ICU, on the tests' lists and on held-out ones"
    "$BUILD/bench/bench_codepage_detectors" 20
    echo
    echo "### A screen reader listening (fresh processes, in turn; see a11y.sh)"
    echo
    echo '```'
    xvfb-run -a dbus-run-session -- "$ROOT/bench/a11y.sh" "$BUILD" 5 100000 1000000 2>/dev/null
    echo '```'
} | tee "$OUT"

# The goals first, as one table; then every measurement.
{
    echo "<!-- results: written by bench/run.sh; do not edit by hand -->"
    echo
    echo "Measured on $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo), Linux $(uname -r),"
    echo "Qt $(dpkg-query -W -f='${Version}' qt6-base-dev | cut -d- -f1), $(date -u +%Y-%m-%d), a Release build."
    echo
    echo "| goal | Marvolin | compared with | ratio or value | limit | met |"
    echo "|---|---|---|---:|---:|---|"
    grep '^@goal|' "$OUT" | awk -F'|' '{printf "| %s | %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6, $7}'
    echo "| a load or save longer than a moment shows the busy cursor | from 16 MiB of list text on | the end-to-end test busy_cursor | | | yes |"
    grep -v '^@goal|' "$OUT"
    echo
    echo "<!-- end of results -->"
} >"$OUT.md"
awk -v results="$OUT.md" '
    /^<!-- results/ { while ((getline line < results) > 0) print line; skipping = 1; next }
    /^<!-- end of results -->/ { skipping = 0; next }
    !skipping' "$ROOT/bench/README.md" >"$ROOT/bench/README.md.new"
mv "$ROOT/bench/README.md.new" "$ROOT/bench/README.md"
echo "bench/README.md updated"
