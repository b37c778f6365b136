# SPDX-License-Identifier: GPL-3.0-or-later
# A user of the old Windows program on a Western desktop: its Russian list
# (Windows-1251) reads in Cyrillic, a save writes it in UTF-8 and keeps the
# old bytes as the original; started with --code-page, the program reads the
# original, put back, in the code page named. Then a Korean list (949) reads
# in Hangul on that English desktop too, a UTF-16 list without its mark
# loads whole, and a named pipe where its original goes is an error box,
# never a hang; once it is gone, the save keeps both originals.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
export LC_ALL=en_US.UTF-8

mkdir -p "$LISTS"
printf 'Doom\r\n\xc2\xe5\xe4\xfc\xec\xe0\xea 3\r\n' >"$LISTS/database1.txt" # Ведьмак 3
cp "$LISTS/database1.txt" "$WORK/old"
: >"$LISTS/database2.txt"

# Loads, saves and leaves; then the in-progress list's file must read
# $1 and the original still be the old list.
load_save_leave() {
    click "$MAIN" "${LOAD[@]}"
    click "$MAIN" "${SAVE[@]}"
    click "$MAIN" "${EXIT[@]}"
    expect_exit_0 "leaving"
    [ "$(cat "$LISTS/database1.txt")" = "$(printf "%b" "$1")" ] || fail "saved: $(od -c "$LISTS/database1.txt")"
    cmp -s "$LISTS/database1.txt.original" "$WORK/old" || fail "the original is not the old list"
}

start_program
load_save_leave 'Doom\r\nВедьмак 3\r\n'

cp "$LISTS/database1.txt.original" "$LISTS/database1.txt"
"$PROGRAM" --code-page windows-1252 &
APP=$!
PIDS+=("$APP")
MAIN=$(wait_window '^Marvolin$')
load_save_leave 'Doom\r\nÂåäüìàê 3\r\n'

rm -rf "${LISTS:?}"/*
printf '\xc4\xab\xc6\xae\r\n\xb8\xae\xb4\xcf\xc1\xf6\r\n' >"$LISTS/database1.txt" # 카트, 리니지
printf 'D\0o\0o\0m\0\r\0\n\0\x12\x04\x35\x04\r\0\n\0' >"$LISTS/database2.txt"  # Doom, Ве
cp "$LISTS/database1.txt" "$WORK/old1"
cp "$LISTS/database2.txt" "$WORK/old2"
mkfifo "$LISTS/database2.txt.original"
start_program
click "$MAIN" "${LOAD[@]}"
click "$MAIN" "${SAVE[@]}"
close_error_box
still_running
cmp -s "$LISTS/database2.txt" "$WORK/old2" || fail "saved past the pipe"
rm "$LISTS/database2.txt.original"
click "$MAIN" "${SAVE[@]}"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
[ "$(cat "$LISTS/database1.txt")" = "$(printf '카트\r\n리니지\r\n')" ] || fail "Korean: $(od -c "$LISTS/database1.txt")"
[ "$(cat "$LISTS/database2.txt")" = "$(printf 'Doom\r\nВе\r\n')" ] || fail "UTF-16: $(od -c "$LISTS/database2.txt")"
cmp -s "$LISTS/database1.txt.original" "$WORK/old1" || fail "no original of the Korean list"
cmp -s "$LISTS/database2.txt.original" "$WORK/old2" || fail "no original of the UTF-16 list"
echo "old lists: ok"
