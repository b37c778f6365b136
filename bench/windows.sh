#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build under Wine, against floors of the platform's own kind:
# loads of 2 × N entries (default 1,000,000) in fresh processes, in turn
# with a bare window that reads, indexes and draws the rows that show;
# saves against write + flush + ReplaceFileW; peak memory; start-up against
# a bare window with one label; each command on 2 × C entries (default
# 30,000,000). Writes the results into bench/README.md between its "windows
# results" marks. Never run as a test.
#
#   bench/windows.sh [N] [RUNS] [C]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
N=${1:-1000000}
RUNS=${2:-7}
C=${3:-30000000}
BUILD=$ROOT/build-windows-bench
"$ROOT/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 fonts-wine python3
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMARVOLIN_BENCH=ON >/dev/null
cmake --build "$BUILD" --parallel --target bench_windows >/dev/null
WORK=$(mktemp -d)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
BENCH=$BUILD/bench/windows/bench_windows.exe

export BENCH N RUNS C
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    set -euo pipefail
    run() { wine "$BENCH" "$@" | tr -d "\r"; }
    wineboot --init >/dev/null 2>&1; wineserver -w
    run write "$N"
    for _ in $(seq "$RUNS"); do
        echo "load $(run first)"
        echo "floor $(run floor)"
    done
    # The old program'"'"'s lists: the same titles in Windows-1251, in turn with
    # them in UTF-8, in this Western prefix (so every code page is weighed).
    for _ in $(seq "$RUNS"); do
        run write "$N" windows-1251
        echo "legacy $(run first)"
        run write "$N"
        echo "utf8 $(run first)"
    done
    for _ in $(seq "$RUNS"); do
        echo "save $(run save)"
        echo "floor-save $(run floor-save)"
    done
    for _ in $(seq 3); do echo "memory $(run memory)"; done
    for _ in $(seq 3); do echo "parts $(run parts)"; done
    run startup "$RUNS"
    run write "$C" short
    run commands "$RUNS"' >"$WORK/times"
cat "$WORK/times" >&2

# Column K (from 2) of the lines starting with WHAT: "min / median / max".
spread() { grep "^$1 " "$WORK/times" | awk -v k="$2" '{print $k}' | sort -n |
    awk '{v[NR] = $1} END {printf "%.1f / %.1f / %.1f", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
median() { grep "^$1 " "$WORK/times" | awk -v k="$2" '{print $k}' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
met() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v <= limit ? "yes" : "no")}'; }
# One line of a command's own "name min median max".
command() { grep "^$1 " "$WORK/times" | awk '{printf "%.1f / %.1f / %.1f", $2, $3, $4}'; }
goal() { # what, ours, theirs, value, limit
    echo "| $1 | $2 | $3 | $4 | $5 | $(met "$4" "$5") |"
}

load1=$(ratio "$(median load 2)" "$(median floor 2)")
load2=$(ratio "$(median load 3)" "$(median floor 3)")
legacy=$(ratio "$(median legacy 2)" "$(median utf8 2)")
save1=$(ratio "$(median save 2)" "$(median floor-save 2)")
save2=$(ratio "$(median save 3)" "$(median floor-save 3)")
memory1=$(grep '^memory ' "$WORK/times" | awk '{print $2 / $4}' | sort -n | tail -1)
memory2=$(grep '^memory ' "$WORK/times" | awk '{print $3 / $4}' | sort -n | tail -1)
startup=$(ratio "$(median startup 2)" "$(median startup-bare 2)")
slowest=$(grep -E '^(add|type-ahead-nothing|>>-|<<-|delete-)' "$WORK/times" | sort -k4 -n | tail -1)
ahead=$(median type-ahead-to-end 3)
{
    echo "<!-- windows results: written by bench/windows.sh; do not edit by hand -->"
    echo
    echo "The Windows build (x86-64, Release) under Wine $(wine --version | sed 's/wine-//'), $(date -u +%Y-%m-%d),"
    echo "2 × $(printf "%'d" "$N") entries (titles of 10 to 60 bytes) unless said; milliseconds, min / median / max"
    echo "of $RUNS runs, each a fresh process. Timed in the process, from the command to the end of"
    echo "its repaint and \`GdiFlush\`, the same way on both sides. These figures hold for Wine on this"
    echo "machine, not for Windows: Wine draws through X, its list box and its file calls are its own."
    echo
    echo "| goal | Marvolin | compared with | ratio or value | limit | met |"
    echo "|---|---|---|---:|---:|---|"
    goal "first load ≤ 1.25 × the visible floor" "$(spread load 2)" "$(spread floor 2)" "$load1" 1.25
    goal "second load ≤ 1.25 × the floor's second time" "$(spread load 3)" "$(spread floor 3)" "$load2" 1.25
    goal "first load of the old program's Windows-1251 lists ≤ 1.25 × the same titles in UTF-8" "$(spread legacy 2)" "$(spread utf8 2)" "$legacy" 1.25
    goal "first save of a run (with its backups) ≤ 1.2 × write + flush + replace" "$(spread save 2)" "$(spread floor-save 2)" "$save1" 1.2
    goal "later save ≤ 1.2 × write + flush + replace" "$(spread save 3)" "$(spread floor-save 3)" "$save2" 1.2
    goal "peak memory of a first load ≤ 1.5 × the files' bytes (worst of 3)" "$(printf '%.2f ×' "$memory1")" "the files" "$(printf '%.2f' "$memory1")" 1.5
    echo "| peak memory of a second load (the old lists stay until the new are read) | $(printf '%.2f ×' "$memory2") | the files | $(printf '%.2f' "$memory2") | | |"
    goal "start-up to the first paint ≤ 1.1 × a bare window with one label" "$(spread startup 2)" "$(spread startup-bare 2)" "$startup" 1.1
    goal "every command on 2 × $(printf "%'d" "$C") ≤ 16 ms (slowest run of any)" "$(echo "$slowest" | awk '{print $4 " ms (" $1 ")"}')" "one frame" "$(echo "$slowest" | awk '{print $4}')" 16
    goal "type-ahead on 2 × $(printf "%'d" "$C") with the match at the end ≤ 100 ms" "$(command type-ahead-to-end)" "a tenth of a second" "$ahead" 100
    echo
    echo "Where a first load's time goes (files read, lists made, then the whole command, its"
    echo "repaint), and the visible floor's parts (read, index, draw), medians:"
    echo
    echo "| Marvolin: read | made | the command | its repaint | floor: read | index | draw |"
    echo "|---:|---:|---:|---:|---:|---:|---:|"
    echo "| $(median parts 3) | $(median parts 5) | $(median parts 7) | $(median parts 9) | $(median floor 4) | $(median floor 5) | $(median floor 6) |"
    echo
    echo "Each command on 2 × $(printf "%'d" "$C") entries (titles of 15 bytes), with its repaint:"
    echo
    echo "| command | min / median / max ms |"
    echo "|---|---:|"
    grep -E '^(add|type-ahead|>>-|<<-|delete-)' "$WORK/times" | awk '{printf "| %s | %.1f / %.1f / %.1f |\n", $1, $2, $3, $4}'
    echo
    echo "Wine's own list box (\`LISTBOX\`, \`LBS_NODATA\`), bare, with as many entries, each message with"
    echo "its repaint; the program's list boxes are of this class:"
    echo
    echo "| message | min / median / max ms |"
    echo "|---|---:|"
    grep '^wine-listbox-setcount ' "$WORK/times" | awk '{printf "| LB_SETCOUNT (once) | %.1f |\n", $2}'
    grep -E '^wine-listbox-(add|delete)' "$WORK/times" | awk '{printf "| %s | %.1f / %.1f / %.1f |\n", $1, $2, $3, $4}'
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
