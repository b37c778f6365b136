#!/bin/bash
# Start-up time: from starting a program until its main window is first
# painted onto the screen (Qt's first flush of the window, from Qt's own
# painting log), on a real X server; Marvolin against a bare Qt program
# showing an empty window of the same size, and the same with one line of
# text, run in turn; medians of RUNS.
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
BUILD=${1:-build}
RUNS=${2:-15}
WORK=$(mktemp -d)
export XDG_DATA_HOME=$WORK XDG_RUNTIME_DIR=$WORK
trap 'rm -rf "$WORK"' EXIT
export QT_LOGGING_RULES="qt.widgets.painting=true"
export QT_MESSAGE_PATTERN="%{time yyyy-MM-dd HH:mm:ss.zzz} %{message}"

# Milliseconds from the start until the first flush of a window.
time_to_first_paint() {
    local log=$WORK/log start pid painted
    start=$(date +%s%3N)
    "$@" 2>"$log" &
    pid=$!
    until painted=$(grep -m1 'Flushing QRegion' "$log" 2>/dev/null); do sleep 0.005; done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(($(date -d "${painted:0:23}" +%s%3N) - start))
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

time_to_first_paint "$BUILD/marvolin" >/dev/null # warm-up
time_to_first_paint "$BUILD/bench/bench_bare_window" >/dev/null
ours=() bare=() text=()
for _ in $(seq "$RUNS"); do
    ours+=("$(time_to_first_paint "$BUILD/marvolin")")
    bare+=("$(time_to_first_paint "$BUILD/bench/bench_bare_window")")
    text+=("$(time_to_first_paint "$BUILD/bench/bench_bare_window" --label)")
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
for peer in "bare Qt window:bare" "bare Qt window with one label:text"; do
    declare -n times=${peer##*:}
    m_peer=$(printf '%s\n' "${times[@]}" | median)
    printf '| start-up to first paint | %d ms | %s | %d ms | %.2f |\n' "$m_ours" "${peer%%:*}" "$m_peer" \
        "$(echo "$m_ours / $m_peer" | bc -l)"
done
