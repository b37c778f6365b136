# SPDX-License-Identifier: GPL-3.0-or-later
# Saving under a file-size limit shows the error box (its text, "Stream
# write error", is read in tst_listfiles) instead of ending the program, and
# leaves the saved lists and nothing else behind.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$LISTS"
for i in $(seq 2000); do printf 'Game number %d\r\n' "$i"; done > "$LISTS/database1.txt"
printf 'Doom\r\n' > "$LISTS/database2.txt"
cp "$LISTS/database1.txt" "$LISTS/database2.txt" "$WORK"

start_program ulimit -f 8 # KiB; the in-progress list holds 35
click "$MAIN" "${LOAD[@]}"
click "$MAIN" "${EDIT2[@]}"
type_text "Quake"
click "$MAIN" "${ADD2[@]}"
click "$MAIN" "${SAVE[@]}"
close_error_box
still_running
cmp -s "$LISTS/database1.txt" "$WORK/database1.txt" || fail "database1.txt changed"
cmp -s "$LISTS/database2.txt" "$WORK/database2.txt" || fail "database2.txt changed"
left=$(cd "$LISTS" && printf '%s ' *)
[ "$left" = "database1.txt database2.txt " ] || fail "left behind: $left"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
echo "save under a file-size limit: ok"
