# SPDX-License-Identifier: GPL-3.0-or-later
# Under a limit on its address space, at sizes from too small to start to
# nearly large enough for the lists, the program either starts or says in
# one line that there is not enough memory to start; started, a load of
# lists too large for the memory left shows the error box and keeps the
# titles the user added, which the program then saves, and it ends
# normally. Never an abort, a crash or a hang (a thread Qt could not make
# at start once hung it for good).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# 300 MB of empty lines: 300 million entries, whose index alone is 1.2 GB.
mkdir -p "$LISTS"
head -c 300000000 /dev/zero | tr '\0' '\n' >"$WORK/empty-lines.txt"

started=0
for megabytes in 100 200 300 400 500 600 700 800 900 1000; do
    cp "$WORK/empty-lines.txt" "$LISTS/database1.txt"
    printf 'Doom\r\n' >"$LISTS/database2.txt"
    limit=$((megabytes * 1000 * 1000))
    prlimit --as=$limit "$PROGRAM" 2>"$WORK/err" &
    APP=$!
    PIDS+=("$APP")
    MAIN=
    for _ in $(seq 300); do
        MAIN=$(xdotool search --onlyvisible --name '^Marvolin$' 2>/dev/null | head -1) || true
        [ -n "$MAIN" ] && break
        kill -0 "$APP" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$MAIN" ]; then
        kill -0 "$APP" 2>/dev/null && fail "$megabytes MB: neither a window nor an end (a hang)"
        code=0
        wait "$APP" || code=$?
        [ "$code" -eq 1 ] || fail "$megabytes MB: ended with exit code $code: $(cat "$WORK/err")"
        if [ "$(wc -l <"$WORK/err")" -ne 1 ] || ! grep -q '^marvolin: not enough memory to start' "$WORK/err"; then
            fail "$megabytes MB: said: $(cat "$WORK/err")"
        fi
        continue
    fi
    started=$((started + 1))
    xwininfo -id "$MAIN" | grep -q 'Map State: IsViewable' || sleep 0.5
    click "$MAIN" "${EDIT2[@]}"
    type_text "Quake"
    click "$MAIN" "${ADD2[@]}"
    click "$MAIN" "${LOAD[@]}"
    close_error_box
    still_running
    click "$MAIN" "${SAVE[@]}"
    expect_output "$(printf 'Quake\r')" "$megabytes MB: the list saved after the failed load" \
        cat "$LISTS/database2.txt"
    click "$MAIN" "${EXIT[@]}"
    expect_exit_0 "$megabytes MB: leaving"
done
[ "$started" -gt 0 ] || fail "the program started under none of the limits"
echo "memory limits: ok ($started of 10 limits started)"
