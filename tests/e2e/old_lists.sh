# A user of the old Windows program on a Western desktop: its Russian list
# (Windows-1251) reads in Cyrillic, a save writes it in UTF-8 and keeps the
# old bytes as the original; started with --code-page, the program reads the
# original, put back, in the code page named.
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
echo "old lists: ok"
