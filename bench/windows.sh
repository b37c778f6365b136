#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build under Wine, measured as a user sees it: the program
# started on an X server (Xvfb, no window manager), clicks and keys sent
# through XTEST, each end read from the X server's DAMAGE reports
# (bench/windows/blackbox.py), in turn with Win32 floors of the same kind
# (bench/windows/floor.cpp): start-up against a bare window with one line;
# first and second loads of 2 × N entries (default 1,000,000) against a
# window that reads, indexes and draws; each command on 2 × C entries
# (default 30,000,000). Then, timed inside the process, what only the
# process sees: saves, memory, where a load's time goes, Wine's own list
# box. Writes the results into bench/README.md between its "windows
# results" marks. Never run as a test.
#
#   bench/windows.sh [N] [RUNS] [C]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
N=${1:-1000000}
RUNS=${2:-7}
C=${3:-30000000}
BUILD=$ROOT/build-windows-bench
"$ROOT/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix wine wine64 fonts-wine python3 xvfb libxtst6 libxdamage1
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMARVOLIN_BENCH=ON >/dev/null
cmake --build "$BUILD" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" --target marvolin bench_windows bench_windows_floor >/dev/null
WORK=$(mktemp -d)
# Debian's wine command takes the 32-bit loader where wine32 is installed.
mkdir "$WORK/bin"
printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "$@"\n' >"$WORK/bin/wine"
chmod +x "$WORK/bin/wine"
export PATH=$WORK/bin:$PATH WINELOADER=/usr/lib/wine/wine64 WINEPREFIX=$WORK/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" TMPDIR=$WORK/tmp
mkdir "$TMPDIR"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
BENCH=$BUILD/bench/windows/bench_windows.exe

export BENCH BUILD N RUNS C ROOT
# A Russian Wine (code page 1251), as most of the program's users have;
# the tables below are made in the C locale.
# shellcheck disable=SC2016 # expanded by the inner shell
LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    set -euo pipefail
    run() { wine "$BENCH" "$@" | tr -d "\r"; }
    blackbox() { python3 "$ROOT/bench/windows/blackbox.py" "$BUILD" "$@"; }
    wineboot --init >/dev/null 2>&1
    wineserver -w
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    # One server for every start, as on a desktop where Wine already runs.
    wineserver -p </dev/null >/dev/null 2>&1
    blackbox "$RUNS" startup
    run write "$N"
    lists=$(find "$WINEPREFIX/drive_c/users" -name "database[12].txt" | sort)
    # shellcheck disable=SC2086 # two paths without spaces
    blackbox "$RUNS" loads $lists
    # The old program'"'"'s lists: the same titles in Windows-1251, in turn with
    # them in UTF-8 (timed inside the process).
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
    run write "$C" short
    blackbox "$RUNS" commands
    run commands 3 | grep "^wine-listbox"' >"$WORK/times"
cat "$WORK/times" >&2

# Column K (from 2) of the lines starting with WHAT: "min / median / max".
spread() { grep "^$1 " "$WORK/times" | awk -v k="$2" '{print $k}' | sort -n |
    awk '{v[NR] = $1} END {printf "%.1f / %.1f / %.1f", v[1], v[int((NR + 1) / 2)], v[NR]}'; }
median() { grep "^$1 " "$WORK/times" | awk -v k="$2" '{print $k}' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
met() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v <= limit ? "yes" : "no")}'; }
goal() { # what, ours, theirs, value, limit
    echo "| $1 | $2 | $3 | $4 | $5 | $(met "$4" "$5") |"
}
# Field K of the black-box line "@WHAT|...".
field() { grep "^@$1|" "$WORK/times" | head -1 | cut -d'|' -f"$2"; }

legacy=$(ratio "$(median legacy 2)" "$(median utf8 2)")
save1=$(ratio "$(median save 2)" "$(median floor-save 2)")
save2=$(ratio "$(median save 3)" "$(median floor-save 3)")
memory1=$(grep '^memory ' "$WORK/times" | awk '{print $2 / $4}' | sort -n | tail -1)
memory2=$(grep '^memory ' "$WORK/times" | awk '{print $3 / $4}' | sort -n | tail -1)
slowest=$(grep '^@command|' "$WORK/times" | grep -v type-ahead | sort -t'|' -k5 -n | tail -1)
ahead=$(grep '^@command|type-ahead' "$WORK/times")
{
    echo "<!-- windows results: written by bench/windows.sh; do not edit by hand -->"
    echo
    echo "The Windows build (x86-64, Release) under Wine $(wine --version | sed 's/wine-//'), $(date -u +%Y-%m-%d),"
    echo "in a Russian prefix on Xvfb without a window manager, one Wine server for every start."
    echo "Milliseconds, min / median / max of $RUNS fresh processes, in turn with the floor."
    echo "These figures hold for Wine on this machine, not for Windows: Wine draws through X,"
    echo "its list box, scroll bars and file calls are its own."
    echo
    echo "As a user sees it: a click or key sent through XTEST, to the last DAMAGE report on the"
    echo "lists (a start: from the process started to its window's last report), 2 × $(printf "%'d" "$N") titles"
    echo "of 10 to 60 bytes for loads, 2 × $(printf "%'d" "$C") of 15 bytes for commands:"
    echo
    echo "| goal | Marvolin | compared with | ratio or value | limit | met |"
    echo "|---|---|---|---:|---:|---|"
    goal "start-up to the window's last paint ≤ 1.25 × a bare Win32 window with one line" \
        "$(field startup 2) ($(field startup 5) reports)" "$(field startup 3) ($(field startup 6) reports)" \
        "$(field startup 4)" 1.25
    goal "first load ≤ 1.25 × a Win32 floor that reads (one thread, as the program on Windows), indexes and draws" \
        "$(field load1 2)" "$(field load1 3)" "$(field load1 4)" 1.25
    goal "second load, in the same process ≤ 1.25 × the floor's second" "$(field load2 2)" "$(field load2 3)" \
        "$(field load2 4)" 1.25
    goal "every command on the first entry ≤ 16 ms (slowest run of any)" \
        "$(echo "$slowest" | cut -d'|' -f5) ms ($(echo "$slowest" | cut -d'|' -f2))" "one frame" \
        "$(echo "$slowest" | cut -d'|' -f5)" 16
    goal "type-ahead to the last entry ≤ 100 ms (median)" "$(echo "$ahead" | cut -d'|' -f3)" "a tenth of a second" \
        "$(echo "$ahead" | cut -d'|' -f4)" 100
    echo
    echo "Each command, seen the same way (min / median / max ms):"
    echo
    echo "| command | ms |"
    echo "|---|---:|"
    grep '^@command|' "$WORK/times" | awk -F'|' '{printf "| %s | %s |\n", $2, $3}'
    echo
    echo "Timed inside the process (from the call to the end of its repaint and \`GdiFlush\`), for"
    echo "what a click cannot show: saves against write + flush + \`ReplaceFileW\`, memory, old lists."
    echo
    echo "| goal | Marvolin | compared with | ratio or value | limit | met |"
    echo "|---|---|---|---:|---:|---|"
    goal "first load of the old program's Windows-1251 lists ≤ 1.25 × the same titles in UTF-8" "$(spread legacy 2)" "$(spread utf8 2)" "$legacy" 1.25
    goal "first save of a run (with its backups) ≤ 1.2 × write + flush + replace" "$(spread save 2)" "$(spread floor-save 2)" "$save1" 1.2
    goal "later save ≤ 1.2 × write + flush + replace" "$(spread save 3)" "$(spread floor-save 3)" "$save2" 1.2
    goal "peak memory of a first load ≤ 1.5 × the files' bytes (worst of 3)" "$(printf '%.2f ×' "$memory1")" "the files" "$(printf '%.2f' "$memory1")" 1.5
    echo "| peak memory of a second load (the old lists stay until the new are read) | $(printf '%.2f ×' "$memory2") | the files | $(printf '%.2f' "$memory2") | | |"
    echo
    echo "Where a first load's time goes inside the process (files read, lists made, then the whole"
    echo "command and its repaint), medians:"
    echo
    echo "| read | made | the command | its repaint |"
    echo "|---:|---:|---:|---:|"
    echo "| $(median parts 3) | $(median parts 5) | $(median parts 7) | $(median parts 9) |"
    echo
    echo "Wine's own list box (\`LISTBOX\`, \`LBS_NODATA\`), bare, with 2 × $(printf "%'d" "$C")'s first list's"
    echo "entries, each message with its repaint, inside the process; the program's list boxes are of this class:"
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
