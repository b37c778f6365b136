#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# --backups lists the generations kept of the lists, --restore NAME puts one
# in place as a save does (the pair it replaces kept first), refused while
# another copy saves: the real program, as a user without root, no display.
source "$(dirname "$0")/lib.sh"

HOMEDIR=$WORK/home
mkdir "$HOMEDIR"
[ "$(id -u)" -ne 0 ] || chown nobody "$HOMEDIR"
LISTS=$HOMEDIR/.local/share/marvolin
run() {
    as_user env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$HOMEDIR" "$PROGRAM" "$@"
}
# Before the first save: none, and how they come.
run --backups >"$WORK/out" || fail "--backups with none: $(cat "$WORK/out")"
grep -qx "No backups yet: the first save keeps the lists it replaces." "$WORK/out" || fail "--backups: $(cat "$WORK/out")"

as_user mkdir -p "$LISTS/backups/2027-01-01_10-00-00_n1_first"
as_user sh -c "printf 'Doom\r\nQuake\r\n' >'$LISTS/database1.txt'; printf 'Myst\r\n' >'$LISTS/database2.txt'"
as_user sh -c "printf 'Old\r\n' >'$LISTS/backups/2027-01-01_10-00-00_n1_first/database1.txt'"
# Not Marvolin's: a dated folder of something else is not listed.
as_user mkdir -p "$LISTS/backups/2027-02-02_10-00-00"
as_user touch "$LISTS/backups/2027-02-02_10-00-00/notes.txt"

run --backups >"$WORK/out" || fail "--backups: $(cat "$WORK/out")"
grep -qx "2027-01-01_10-00-00_n1_first  made 2027-01-01 10:00:00  database1.txt: 1 title, database2.txt: 0 titles" \
    "$WORK/out" || fail "--backups: $(cat "$WORK/out")"
[ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "--backups listed another's folder: $(cat "$WORK/out")"

run --restore 2027-01-01_10-00-00_n1_first >"$WORK/out" 2>"$WORK/err" || fail "--restore: $(cat "$WORK/err")"
[ "$(cat "$LISTS/database1.txt")" = "$(printf 'Old\r')" ] || fail "--restore: list 1 is $(cat "$LISTS/database1.txt")"
[ ! -s "$LISTS/database2.txt" ] || fail "--restore: list 2 is $(cat "$LISTS/database2.txt")"
# The lists it replaced are the newest backup, and can be put back in turn.
run --backups >"$WORK/out"
newest=$(tail -n 1 "$WORK/out" | cut -d' ' -f1)
grep -q "^$newest .* database1.txt: 2 titles, database2.txt: 1 title\$" "$WORK/out" || fail "--backups: $(cat "$WORK/out")"
run --restore "$newest" >/dev/null || fail "--restore $newest"
[ "$(cat "$LISTS/database1.txt")" = "$(printf 'Doom\r\nQuake\r')" ] || fail "lists not back: $(cat "$LISTS/database1.txt")"

# A name that is no backup, or none at all.
code=0
run --restore 2027-09-09_00-00-00_n9 >/dev/null 2>"$WORK/err" || code=$?
if [ "$code" -ne 1 ] || ! grep -q 'There is no backup named "2027-09-09_00-00-00_n9"' "$WORK/err"; then
    fail "unknown backup: $code $(cat "$WORK/err")"
fi
code=0
run --restore >/dev/null 2>"$WORK/err" || code=$?
[ "$code" -eq 2 ] || fail "--restore without a name: $code"

# While another copy saves (holds the lists' folder), refused, nothing changed.
as_user flock "$LISTS" sleep 4 &
holder=$!
sleep 0.5
code=0
run --restore 2027-01-01_10-00-00_n1_first >/dev/null 2>"$WORK/err" || code=$?
wait "$holder"
if [ "$code" -ne 1 ] || ! grep -q "Another program is using it" "$WORK/err"; then
    fail "while saving: $code $(cat "$WORK/err")"
fi
[ "$(cat "$LISTS/database1.txt")" = "$(printf 'Doom\r\nQuake\r')" ] || fail "changed while another saved"

# A last title without a line end (another program's edit) is a title too.
as_user sh -c "printf 'Myst\r\nRiven' >'$LISTS/backups/2027-01-01_10-00-00_n1_first/database2.txt'"
run --backups >"$WORK/out"
grep -q "^2027-01-01_10-00-00_n1_first .* database2.txt: 2 titles\$" "$WORK/out" || fail "--backups: $(cat "$WORK/out")"

# A stopped save's record that cannot be followed is set aside and said, and
# the backup is put in place all the same.
as_user sh -c "echo damaged >'$LISTS/marvolin-save.commit'"
code=0
run --restore 2027-01-01_10-00-00_n1_first >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 0 ] || fail "--restore beside a damaged record: $code $(cat "$WORK/err")"
grep -q "are in place" "$WORK/out" || fail "--restore beside a damaged record: $(cat "$WORK/out")"
grep -q "The stopped save's record .* was not followed" "$WORK/err" || fail "said: $(cat "$WORK/err")"
[ "$(cat "$LISTS/database1.txt")" = "$(printf 'Old\r')" ] || fail "not restored: $(cat "$LISTS/database1.txt")"
echo "backups: ok"
