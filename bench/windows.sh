#!/bin/bash
# The Windows build under Wine: a load of 2 × N entries (default 1,000,000)
# in fresh processes, in turn with a floor that reads the same files and
# notes every line start (built for Windows, run under Wine too); then, in
# one process, reloads and the commands. Writes the results into
# bench/README.md between its "windows results" marks. Never run as a test.
#
#   bench/windows.sh [N] [RUNS]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
N=${1:-1000000}
RUNS=${2:-7}
BUILD=$ROOT/build-windows-bench
"$ROOT/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 fonts-wine python3
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMARVOLIN_BENCH=ON >/dev/null
cmake --build "$BUILD" --parallel --target bench_windows >/dev/null
WORK=$(mktemp -d)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
BENCH=$BUILD/bench/windows/bench_windows.exe

# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    wineboot --init >/dev/null 2>&1; wineserver -w
    wine "$0" write "$1"
    for _ in $(seq "$2"); do
        echo "first $(wine "$0" first | tr -d "\r")"
        echo "floor $(wine "$0" floor | tr -d "\r")"
    done
    wine "$0" warm "$2" | tr -d "\r"' "$BENCH" "$N" "$RUNS" >"$WORK/times"

spread() { grep "^$1 " "$WORK/times" | awk '{print $2}' | sort -n |
    awk '{v[NR] = $1} END {printf "%.1f / %.1f / %.1f", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
median() { grep "^$1 " "$WORK/times" | awk '{print $2}' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
warm() { grep "^$1 " "$WORK/times" | awk '{printf "%.1f / %.1f / %.1f", $2, $3, $4}'; }
{
    echo "<!-- windows results: written by bench/windows.sh; do not edit by hand -->"
    echo
    echo "The Windows build (x86-64, Release) under Wine $(wine --version | sed 's/wine-//'), $(date -u +%Y-%m-%d),"
    echo "2 × $N entries; milliseconds, min / median / max of $RUNS runs. These"
    echo "figures hold for Wine on this machine, not for Windows: Wine draws through X and"
    echo "its list box is its own implementation."
    echo
    echo "| measurement | Marvolin | floor | ratio of medians |"
    echo "|---|---:|---:|---:|"
    echo "| first load in a fresh process, repaint included | $(spread first) | $(spread floor) | $(awk -v a="$(median first)" -v b="$(median floor)" 'BEGIN {printf "%.2f", a / b}') |"
    echo "| reload in the same process | $(warm reload) | | |"
    echo "| remove the first entry of both lists | $(warm remove-first) | | |"
    echo "| add an entry | $(warm add) | | |"
    echo
    echo "<!-- end of windows results -->"
} >"$WORK/results.md"
cat "$WORK/results.md"
if ! grep -q '^<!-- windows results' "$ROOT/bench/README.md"; then
    printf '\n## The Windows build\n\n<!-- windows results -->\n<!-- end of windows results -->\n' >>"$ROOT/bench/README.md"
fi
awk -v results="$WORK/results.md" '
    /^<!-- windows results/ { while ((getline line < results) > 0) print line; skipping = 1; next }
    /^<!-- end of windows results -->/ { skipping = 0; next }
    !skipping' "$ROOT/bench/README.md" >"$ROOT/bench/README.md.new"
mv "$ROOT/bench/README.md.new" "$ROOT/bench/README.md"
