# SPDX-License-Identifier: GPL-3.0-or-later
# Under an address space limit near the least the program starts with,
# every start, a megabyte apart, either says in one line that there is not
# enough memory to start and ends with exit code 1, or opens the window,
# takes a typed title, saves it and ends normally when left: never an
# abort, a crash or a hang, before the window opens or after. The least
# limit is found first (it differs from machine to machine), then the
# limits from 40 MiB below it (where Qt itself fails to start, in many
# ways) to past the room the start holds back for after it are tried.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$LISTS"
MIB=$((1024 * 1024))

# Starts the program under a limit of $1 MiB; sets MAIN to its window, or
# empty where it ended without one.
start_limited() {
    prlimit --as=$(($1 * MIB)) "$PROGRAM" 2>"$WORK/err" &
    APP=$!
    PIDS+=("$APP")
    MAIN=
    for _ in $(seq 300); do
        MAIN=$(xdotool search --onlyvisible --name '^Marvolin$' 2>/dev/null | head -1) || true
        [ -n "$MAIN" ] && xwininfo -id "$MAIN" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
        kill -0 "$APP" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP" 2>/dev/null && fail "$1 MiB: neither a window nor an end (a hang)"
    MAIN=
}

# The program, started without a window, said so in one line and ended
# with exit code 1.
expect_not_enough_memory() {
    local code=0
    wait "$APP" || code=$?
    [ "$code" -eq 1 ] || fail "$1 MiB: ended with exit code $code: $(cat "$WORK/err")"
    if [ "$(wc -l <"$WORK/err")" -ne 1 ] || ! grep -q '^marvolin: not enough memory to start' "$WORK/err"; then
        fail "$1 MiB: said: $(cat "$WORK/err")"
    fi
}

# The least limit in MiB the window opens under (the start ends cleanly below it).
starts() {
    start_limited "$1"
    if [ -n "$MAIN" ]; then
        kill "$APP"
        wait "$APP" 2>/dev/null || true
        return 0
    fi
    expect_not_enough_memory "$1"
    return 1
}
low=16 high=1024
starts "$high" || fail "no window under $high MiB"
while [ $((high - low)) -gt 1 ]; do
    middle=$(((low + high) / 2))
    if starts "$middle"; then high=$middle; else low=$middle; fi
done
least=$high

opened=0
for megabytes in $(seq $((least - 40)) $((least + 36))); do
    rm -rf "$LISTS"
    mkdir -p "$LISTS"
    start_limited "$megabytes"
    if [ -z "$MAIN" ]; then
        expect_not_enough_memory "$megabytes"
        continue
    fi
    opened=$((opened + 1))
    click "$MAIN" "${EDIT2[@]}"
    type_text "Quake"
    click "$MAIN" "${ADD2[@]}"
    click "$MAIN" "${SAVE[@]}"
    expect_output "$(printf 'Quake\r')" "$megabytes MiB: the typed title, saved" cat "$LISTS/database2.txt"
    click "$MAIN" "${EXIT[@]}"
    expect_exit_0 "$megabytes MiB: leaving"
done
[ "$opened" -gt 0 ] || fail "the window opened under none of the limits from $((least - 40)) MiB"
echo "memory at start: ok (the least limit $least MiB; $opened of 77 limits around it opened the window)"
