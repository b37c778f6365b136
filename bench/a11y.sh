#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The cost of a screen reader listening: "Загрузка" of 2 x N entries in the
# real window under Xvfb, with the accessibility bus up and the screen
# reader's switch on, without and with a client registered for the events a
# screen reader listens to (children changed, focus, selection); in turn,
# RUNS times each, fresh processes. Run it under Xvfb and a session bus:
#
#   xvfb-run -a dbus-run-session -- bench/a11y.sh BUILD [RUNS] [N ...]
set -euo pipefail
BUILD=$1
RUNS=${2:-5}
shift 2 || shift $#
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(100000 1000000)
HERE=$(cd "$(dirname "$0")" && pwd)
export XDG_DATA_HOME
XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_DATA_HOME"; kill $(jobs -p) 2>/dev/null || true' EXIT

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
sleep 0.5
dbus-send --session --dest=org.a11y.Bus --type=method_call /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true

# min / median / max of the numbers on standard input
spread() { sort -n | awk '{v[NR]=$1} END {printf "%d / %d / %d ms", v[1], v[int((NR+1)/2)], v[NR]}'; }
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

load() { "$BUILD/bench/bench_a11y_load" "$1" 2>/dev/null | awk '{print $2, $3, $4}'; }

for n in "${SIZES[@]}"; do
    : >"$XDG_DATA_HOME/quiet" && : >"$XDG_DATA_HOME/heard"
    # Which goes first alternates, so that neither always meets the memory
    # the other has just given back.
    for run in $(seq "$RUNS"); do
        [ $((run % 2)) -eq 1 ] && load "$n" >>"$XDG_DATA_HOME/quiet"
        /usr/bin/python3 "$HERE/a11y_listener.py" &
        listener=$!
        sleep 1
        load "$n" >>"$XDG_DATA_HOME/heard"
        kill "$listener"
        wait "$listener" 2>/dev/null || true
        [ $((run % 2)) -eq 0 ] && load "$n" >>"$XDG_DATA_HOME/quiet"
    done
    [ -n "${SHOW_RUNS:-}" ] && paste "$XDG_DATA_HOME/quiet" "$XDG_DATA_HOME/heard" >&2
    quiet=$(cut -d' ' -f1 "$XDG_DATA_HOME/quiet" | median)
    heard=$(cut -d' ' -f1 "$XDG_DATA_HOME/heard" | median)
    quietAgain=$(cut -d' ' -f3 "$XDG_DATA_HOME/quiet" | median)
    heardAgain=$(cut -d' ' -f3 "$XDG_DATA_HOME/heard" | median)
    printf '2 x %s entries, first load: without a listener %s, with one %s, ratio of medians %.2f\n' \
        "$n" "$(cut -d' ' -f1 "$XDG_DATA_HOME/quiet" | spread)" "$(cut -d' ' -f1 "$XDG_DATA_HOME/heard" | spread)" \
        "$(echo "$heard / $quiet" | bc -l)"
    printf '2 x %s entries, second load: without a listener %s, with one %s, ratio of medians %.2f\n' \
        "$n" "$(cut -d' ' -f3 "$XDG_DATA_HOME/quiet" | spread)" "$(cut -d' ' -f3 "$XDG_DATA_HOME/heard" | spread)" \
        "$(echo "$heardAgain / $quietAgain" | bc -l)"
    printf '2 x %s entries, memory the first load added (medians): %s KiB without, %s KiB with a listener\n' \
        "$n" "$(cut -d' ' -f2 "$XDG_DATA_HOME/quiet" | median)" "$(cut -d' ' -f2 "$XDG_DATA_HOME/heard" | median)"
done
