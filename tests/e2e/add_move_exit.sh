# SPDX-License-Identifier: GPL-3.0-or-later
# A user types a title, adds it, moves it to the completed list, saves and
# leaves; the list files hold what the user did.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_program
click "$MAIN" "${EDIT1[@]}"
type_text "Ведьмак 3"
click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${EDIT1[@]}"
type_text "Doom"
click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${ROW1_0[@]}"
click "$MAIN" "${RIGHT[@]}"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
[ ! -e "$LISTS" ] || fail "leaving saved the lists"

start_program
click "$MAIN" "${EDIT2[@]}"
type_text "Quake"
click "$MAIN" "${ADD2[@]}"
click "$MAIN" "${EDIT1[@]}"
type_text "Ведьмак 3"
click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${ROW2_0[@]}"
click "$MAIN" "${LEFT[@]}"
click "$MAIN" "${SAVE[@]}"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
[ "$(od -c < "$LISTS/database1.txt")" = "$(printf 'Ведьмак 3\r\nQuake\r\n' | od -c)" ] || fail "database1.txt: $(od -c "$LISTS/database1.txt")"
[ ! -s "$LISTS/database2.txt" ] || fail "database2.txt is not empty"
echo "add, move, save, exit: ok"
