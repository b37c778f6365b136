# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps for the end-to-end tests: the real program under Xvfb (started
# by xvfb-run), driven with xdotool at its controls' places.
set -euo pipefail

PROGRAM=$1
# In the accessibility session (below), the folder of the test that started it.
if [ "${IN_A11Y_SESSION:-}" = 1 ]; then
    WORK=$SESSION_WORK
else
    WORK=$(mktemp -d)
fi
# xdotool types Cyrillic only in a UTF-8 locale, whatever the machine has.
export LC_ALL=C.UTF-8
export XDG_DATA_HOME=$WORK/data HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# shellcheck disable=SC2034 # for the tests that source this file
LISTS=$XDG_DATA_HOME/marvolin
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ "${IN_A11Y_SESSION:-}" = 1 ] && return
    # What the session's bus started for it (dconf's service, say) may
    # outlive the bus and write in the test's folder still: it ends first,
    # as does anything else started with the folder as its own (Orca).
    local environ pid stragglers=()
    for environ in ${SESSION_STARTED:+/proc/[0-9]*/environ}; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != $$ ] && tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF -e "XDG_RUNTIME_DIR=$WORK/runtime" -e "TMPDIR=$WORK" &&
            stragglers+=("$pid")
    done
    if [ ${#stragglers[@]} -gt 0 ]; then
        kill "${stragglers[@]}" 2>/dev/null || true
        for _ in $(seq 50); do
            local alive=0
            for pid in "${stragglers[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
            [ "$alive" = 0 ] && break
            sleep 0.05
        done
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A window manager, for tests that close a window from its frame. (Typing
# characters missing from the keyboard map is unreliable under it: xdotool
# remaps keys on the fly, and the window manager then drops some keys.)
start_window_manager() {
    openbox "$@" >"$WORK/openbox.log" 2>&1 &
    WM=$!
    PIDS+=("$WM")
    wait_window_manager
}

# Waits until the window manager has announced itself on the root window.
# A loaded machine can take seconds to start it; one that died says why.
wait_window_manager() {
    for _ in $(seq 400); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$WM" 2>/dev/null || break
        sleep 0.05
    done
    cat "$WORK/openbox.log" >&2
    fail "no window manager came up"
}

# Runs the rest of the test in a session bus with the accessibility bus on
# it, and a screen reader's switch turned on, as a desktop with a screen
# reader running has them. Call it first, with the test's arguments.
in_accessibility_session() {
    if [ "${IN_A11Y_SESSION:-}" != 1 ]; then
        local code=0
        SESSION_STARTED=1
        IN_A11Y_SESSION=1 SESSION_WORK=$WORK dbus-run-session -- bash "$0" "$@" || code=$?
        exit "$code"
    fi
    /usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
    PIDS+=($!)
    for _ in $(seq 400); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 &&
            break
        sleep 0.05
    done
    dbus-send --session --dest=org.a11y.Bus --type=method_call /org/a11y/bus org.freedesktop.DBus.Properties.Set \
        string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true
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
    # shellcheck disable=SC2034 # for the tests that source this file
    MAIN=$(wait_window '^Marvolin$')
}

# Waits for a visible window whose title matches (xdotool ignores case),
# other than the window given as the second argument; prints its id. Up to
# 30 s: a machine busy with other work starts a program slowly.
wait_window() {
    for _ in $(seq 300); do
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "${2:-none}" | head -1) && [ -n "$id" ] &&
            xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window named $1"
}

# Closes a window from the keyboard (Alt+F4, which the window manager takes)
# and waits until it is no longer shown. The window manager now and then
# drops the key sent just after it activated the window (more often on a
# busy machine, and for a user without root): a window still shown after 3 s
# is activated and sent the key again, three times in all.
close_from_keyboard() {
    local window=$1
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || true
        for _ in $(seq 30); do
            xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
            sleep 0.1
        done
    done
    fail "window $window is still shown after three Alt+F4"
}

wait_no_window() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qvx "${2:-none}" || return 0
        sleep 0.1
    done
    fail "window $1 is still shown"
}

# Waits for the error box (titled by the program file's name), closes it
# with its OK button, which has the focus, and waits for it to go.
close_error_box() {
    wait_window '^marvolin$' "$MAIN" >/dev/null
    xdotool key Return
    wait_no_window '^marvolin$' "$MAIN"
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

# Runs a command until it prints what is expected (5 s at most); fails with
# what it printed last.
expect_output() {
    local expected=$1 what=$2 seen
    shift 2
    for _ in $(seq 100); do
        seen=$("$@" 2>/dev/null || true)
        [ "$seen" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "$what: \"$seen\", expected \"$expected\""
}

still_running() { kill -0 "$APP" 2>/dev/null || fail "the program ended"; }

# Every control of the two forms, as their stored layouts (the .ui files)
# give them to the program (read by layout.py): its middle, and for a list
# box its first row's (client coordinates, at the stored layout); and the
# main window's controls in its tab order, by name and as a screen reader
# says each.
declare -A MIDDLE FIRST_ROW
TAB_NAMES=() TABBED=()
# shellcheck disable=SC2034 # for the tests that source this file
while IFS=$'\t' read -r form name left top width height tab heard; do
    MIDDLE[$form.$name]="$((left + width / 2)) $((top + height / 2))"
    FIRST_ROW[$form.$name]="$((left + width / 2)) $((top + 8))"
    if [ "$form" = Unit1 ] && [ "$tab" -ge 0 ]; then
        TAB_NAMES[tab]=$name
        TABBED[tab]=$heard
    fi
done < <(here=$(dirname "${BASH_SOURCE[0]}")
    python3 "$here/layout.py" "$here/../../src/lists/Unit1.ui" | sed 's/^/Unit1\t/'
    python3 "$here/layout.py" "$here/../../src/readme/Unit2.ui" | sed 's/^/Unit2\t/')
# The main window's controls, and the read-me window's Выход button, for
# the tests that source this file.
# shellcheck disable=SC2034
{
    read -ra EDIT1 <<<"${MIDDLE[Unit1.Edit1]:?not in the layout}"
    read -ra ADD1 <<<"${MIDDLE[Unit1.Button1]:?not in the layout}"
    read -ra EDIT2 <<<"${MIDDLE[Unit1.Edit2]:?not in the layout}"
    read -ra ADD2 <<<"${MIDDLE[Unit1.Button2]:?not in the layout}"
    read -ra ROW1_0 <<<"${FIRST_ROW[Unit1.ListBox1]:?not in the layout}"
    read -ra ROW2_0 <<<"${FIRST_ROW[Unit1.ListBox2]:?not in the layout}"
    read -ra RIGHT <<<"${MIDDLE[Unit1.Button3]:?not in the layout}"
    read -ra LEFT <<<"${MIDDLE[Unit1.Button4]:?not in the layout}"
    read -ra SAVE <<<"${MIDDLE[Unit1.Button7]:?not in the layout}"
    read -ra LOAD <<<"${MIDDLE[Unit1.Button8]:?not in the layout}"
    read -ra READ_ME <<<"${MIDDLE[Unit1.Button9]:?not in the layout}"
    read -ra DELETE <<<"${MIDDLE[Unit1.Button6]:?not in the layout}"
    read -ra EXIT <<<"${MIDDLE[Unit1.Button5]:?not in the layout}"
    read -ra README_EXIT <<<"${MIDDLE[Unit2.Button1]:?not in the layout}"
}
