# Shared steps for the end-to-end tests: the real program under Xvfb (started
# by xvfb-run), driven with xdotool at its controls' places.
set -euo pipefail

PROGRAM=$1
WORK=$(mktemp -d)
# xdotool types Cyrillic only in a UTF-8 locale, whatever the machine has.
export LC_ALL=C.UTF-8
export XDG_DATA_HOME=$WORK/data HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
LISTS=$XDG_DATA_HOME/marvolin
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A window manager, for tests that close a window from its frame. (Typing
# characters missing from the keyboard map is unreliable under it: xdotool
# remaps keys on the fly, and the window manager then drops some keys.)
start_window_manager() {
    openbox >/dev/null 2>&1 &
    PIDS+=($!)
    sleep 0.5
}

# Starts the program; arguments before it run it under limits, as in
# start_program ulimit -f 8.
start_program() {
    if [ $# -gt 0 ]; then
        bash -c "$*; exec \"\$0\"" "$PROGRAM" &
    else
        "$PROGRAM" &
    fi
    APP=$!
    PIDS+=("$APP")
    MAIN=$(wait_window '^Marvolin$')
}

# Waits for a visible window whose title matches (xdotool ignores case),
# other than the window given as the second argument; prints its id.
wait_window() {
    for _ in $(seq 100); do
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -1) && [ -n "$id" ]; then
            sleep 0.3 # let it finish mapping and painting
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window named $1"
}

wait_no_window() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qvx "${2:-none}" || return 0
        sleep 0.1
    done
    fail "window $1 is still shown"
}

# Clicks at a place inside a window's client area.
click() {
    # xwininfo reports a framed window's place on the screen correctly.
    local X Y
    X=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((X + $2)) $((Y + $3)) sleep 0.1 click 1
    sleep 0.2
}

# (xdotool maps a character missing from the keyboard map to a spare key
# first; a slow program, under the sanitizers say, needs the time to see it.)
type_text() {
    xdotool type --delay 80 "$1"
    sleep 0.2
}

# Waits for the program to end and sets EXIT_CODE to its exit code.
wait_exit() {
    for _ in $(seq 100); do
        kill -0 "$APP" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP" 2>/dev/null && fail "the program is still running"
    EXIT_CODE=0
    wait "$APP" || EXIT_CODE=$?
}

# Ends the test unless the program ended with exit code 0.
expect_exit_0() {
    wait_exit
    [ "$EXIT_CODE" = 0 ] || fail "$1: exit code $EXIT_CODE"
}

still_running() { kill -0 "$APP" 2>/dev/null || fail "the program ended"; }

# The main window's controls (client coordinates, at the stored layout).
EDIT1="100 18"; ADD1="252 20"; EDIT2="440 18"; ADD2="588 20"
ROW1_0="60 56"; ROW2_0="400 56"
RIGHT="312 144"; LEFT="312 200"
SAVE="668 68"; LOAD="668 116"; READ_ME="668 176"; DELETE="668 232"; EXIT="668 288"
