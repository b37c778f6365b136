# SPDX-License-Identifier: GPL-3.0-or-later
# A load or save of long lists shows the busy cursor over the window while it
# works, and the usual one again after; a short one leaves the cursor alone;
# and a failure puts the cursor back before its error box shows. The X
# server's own record of the cursor shown is read (XFixes).
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
CURSOR="/usr/bin/python3 $(dirname "$0")/cursor.py"

# Entries enough to take a while: 2 x 24 MB.
mkdir -p "$LISTS"
awk 'BEGIN { for (i = 0; i < 800000; i++) printf "Ведьмак 3: Дикая Охота, часть %07d\r\n", i }' >"$WORK/long.txt"
cp "$WORK/long.txt" "$LISTS/database1.txt"
cp "$WORK/long.txt" "$LISTS/database2.txt"

start_program
click "$MAIN" "${ROW1_0[@]}" # the pointer rests over the window
usual=$($CURSOR now)

# Runs a command by a click and prints the cursors shown meanwhile.
cursors_during() {
    local log=$WORK/cursors
    $CURSOR watch "$2" "$usual" >"$log" &
    local watcher=$!
    until grep -q watching "$log"; do sleep 0.05; done
    local -n place=$1
    click "$MAIN" "${place[@]}"
    wait "$watcher"
    { grep -v watching "$log" || true; } | tr '\n' ' '
}

for command in LOAD SAVE; do
    seen=$(cursors_during "$command" 30) # until the usual cursor is back
    read -ra shown <<<"$seen"
    [ ${#shown[@]} -ge 2 ] || fail "$command: cursors shown: '$seen' (usual $usual)"
    [ "${shown[0]}" != "$usual" ] || fail "$command: no busy cursor: $seen"
    # (The busy cursor may be animated: several cursors, one per frame.)
    [ "${shown[-1]}" = "$usual" ] || fail "$command: the cursor did not come back: $seen (usual $usual)"
done
still_running

# A short load changes nothing.
printf 'Doom\r\n' >"$LISTS/database1.txt"
printf 'Quake\r\n' >"$LISTS/database2.txt"
seen=$(cursors_during LOAD 2)
[ -z "$seen" ] || fail "a short load changed the cursor: $seen"

# A long load that fails on its second file: the error box meets the usual cursor.
cp "$WORK/long.txt" "$LISTS/database1.txt"
rm "$LISTS/database2.txt" && mkdir "$LISTS/database2.txt"
click "$MAIN" "${LOAD[@]}"
wait_window '^marvolin$' "$MAIN" >/dev/null
[ "$($CURSOR now)" = "$usual" ] || fail "the busy cursor stayed over the error box"
xdotool key Return
wait_no_window '^marvolin$' "$MAIN"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
echo "busy cursor: ok"
