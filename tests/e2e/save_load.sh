# SPDX-License-Identifier: GPL-3.0-or-later
# Lists saved in one run come back in the next; loading without list files
# shows the error box and the program goes on; each run's first save keeps
# what it replaces as a backup, even when the user forgot to load.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_program
click "$MAIN" "${LOAD[@]}"
close_error_box
still_running

for title in "Portal 2" "Ведьмак 3"; do
    click "$MAIN" "${EDIT1[@]}"
    type_text "$title"
    click "$MAIN" "${ADD1[@]}"
done
click "$MAIN" "${SAVE[@]}"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
cp "$LISTS/database1.txt" "$WORK/saved"

start_program
click "$MAIN" "${LOAD[@]}"
click "$MAIN" "${ROW1_0[@]}"
click "$MAIN" "${DELETE[@]}"
click "$MAIN" "${SAVE[@]}"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
[ "$(cat "$LISTS/database1.txt")" = "$(printf 'Ведьмак 3\r\n')" ] || fail "after load and delete: $(od -c "$LISTS/database1.txt")"
[ "$(cat "$WORK/saved")" = "$(printf 'Portal 2\r\nВедьмак 3\r\n')" ] || fail "first save: $(od -c "$WORK/saved")"
cmp -s "$LISTS/database1.txt.bak" "$WORK/saved" || fail "the second run's backup is not the first run's list"
cp "$LISTS/database1.txt" "$WORK/saved"

# A new run that saves without loading first replaces the list, and the
# backup holds it as it was before this run; a later save keeps that backup.
start_program
click "$MAIN" "${EDIT1[@]}"
type_text "Doom"
click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${SAVE[@]}"
click "$MAIN" "${SAVE[@]}"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
[ "$(cat "$LISTS/database1.txt")" = "$(printf 'Doom\r\n')" ] || fail "third run: $(od -c "$LISTS/database1.txt")"
cmp -s "$LISTS/database1.txt.bak" "$WORK/saved" || fail "the third run's backup: $(od -c "$LISTS/database1.txt.bak")"
echo "save and load: ok"
