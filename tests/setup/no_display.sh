# SPDX-License-Identifier: GPL-3.0-or-later
# Started without a display it can reach, the program says so in one line,
# naming the command as it was started, and ends with a non-zero code
# instead of aborting; asked for help or its version, it needs no display.
source "$(dirname "$0")/lib.sh"

# A copy that a user without root can run wherever the build is.
cp "$PROGRAM" "$WORK/marvolin"
# A display that is named but cannot be reached says the same, and why: an X
# display with no server, a compositor's socket left behind by a compositor
# that is gone (as a crashed one leaves it), on its own or beside the X one.
mkdir -m 700 "$WORK/runtime"
[ "$(id -u)" -ne 0 ] || chown nobody "$WORK/runtime"
as_user python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$WORK/runtime/wayland-dead"
free=9
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
while IFS='|' read -r settings reason; do
    code=0
    # shellcheck disable=SC2086 # the settings are words
    as_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" \
        ${settings//:N/:$free} "$WORK/marvolin" >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 1 ] || fail "$settings: exit code $code (134 is an abort): $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "$settings: not one line: $(cat "$WORK/err")"
    grep -qF "marvolin: no graphical display found (${reason//:N/:$free}); start it" "$WORK/err" ||
        fail "$settings: says: $(cat "$WORK/err")"
    grep -q "xvfb-run $WORK/marvolin\$" "$WORK/err" || fail "$settings: says: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$settings: printed on standard output: $(cat "$WORK/out")"
done <<'CASES'
LANG=C|neither DISPLAY nor WAYLAND_DISPLAY is set
DISPLAY=:N|cannot reach DISPLAY=:N
WAYLAND_DISPLAY=wayland-dead|cannot reach WAYLAND_DISPLAY=wayland-dead
WAYLAND_DISPLAY=wayland-dead XDG_SESSION_TYPE=wayland DISPLAY=:N|cannot reach WAYLAND_DISPLAY=wayland-dead or DISPLAY=:N
QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-dead|cannot reach WAYLAND_DISPLAY=wayland-dead or QT_QPA_PLATFORM=wayland
CASES
# Started without its own name (an empty first argument), it still names itself.
code=0
# shellcheck disable=SC2016 # $0 is the inner shell's: the program
as_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK" bash -c 'exec -a "" "$0"' "$WORK/marvolin" \
    >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 1 ] || fail "no name: exit code $code: $(cat "$WORK/err")"
grep -q "^marvolin: no graphical display found (neither DISPLAY nor WAYLAND_DISPLAY is set)" "$WORK/err" ||
    fail "no name: says: $(cat "$WORK/err")"

# --help and --version (and -h, -v) answer without a display, and end with 0.
for argument in --help -h --version -v; do
    code=0
    as_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK" "$WORK/marvolin" "$argument" \
        >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 0 ] || fail "$argument: exit code $code: $(cat "$WORK/err")"
    [ ! -s "$WORK/err" ] || fail "$argument: said on standard error: $(cat "$WORK/err")"
    case $argument in
    --help | -h) grep -q "^Usage: $WORK/marvolin \[--code-page N\] \[--help | --version\]" "$WORK/out" || fail "$argument: $(cat "$WORK/out")" ;;
    *) grep -qx "marvolin [0-9.]*" "$WORK/out" || fail "$argument: $(cat "$WORK/out")" ;;
    esac
done
# A code page the old lists cannot be in is refused in one line, before
# anything else, with the ones they can be in.
for arguments in "--code-page 65001" "--code-page=windows-12" "--code-page"; do
    code=0
    # shellcheck disable=SC2086 # the arguments are words
    as_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK" "$WORK/marvolin" $arguments \
        >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 2 ] || fail "$arguments: exit code $code: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "$arguments: not one line: $(cat "$WORK/err")"
    grep -q "^$WORK/marvolin: .*code page.*1252" "$WORK/err" || fail "$arguments: says: $(cat "$WORK/err")"
done
# A code page named any way the help allows is taken: the program goes on, to
# find no display.
for arguments in "--code-page 1251" "--code-page=cp1251" "--code-page CP874" "--code-page=windows-1250"; do
    code=0
    # shellcheck disable=SC2086 # the arguments are words
    as_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK" "$WORK/marvolin" $arguments \
        >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 1 ] || fail "$arguments: exit code $code: $(cat "$WORK/err")"
    grep -q "no graphical display found" "$WORK/err" || fail "$arguments: says: $(cat "$WORK/err")"
done
# What the program does not understand is refused in one line naming it,
# with code 2 and no window (the toolkit's own options, taken first, are no
# such thing); --backups and --restore stand alone.
while IFS='|' read -r arguments said; do
    code=0
    # shellcheck disable=SC2086 # the arguments are words
    as_user env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$WORK" timeout 20 "$WORK/marvolin" \
        $arguments >"$WORK/out" 2>"$WORK/err" || code=$?
    grep -v '^QStandardPaths' "$WORK/err" >"$WORK/said" || true
    [ "$code" -eq 2 ] || fail "$arguments: exit code $code (124: the window opened): $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/said")" -eq 1 ] || fail "$arguments: not one line: $(cat "$WORK/said")"
    grep -qF "$WORK/marvolin: $said" "$WORK/said" || fail "$arguments: says: $(cat "$WORK/said")"
done <<'CASES'
--bogus|--bogus is not an option of this program
--backup|--backup is not an option of this program
-style Fusion --code-page 1251 -x|-x is not an option of this program
database1.txt|database1.txt: the program opens no file named on its command line
--backups --restore 2027-01-04_10-00-00_n1|--backups and --restore each stand alone
--restore a --restore b|--backups and --restore each stand alone
CASES

# --help names the lists' folder and the backups' as they are for the user.
as_user env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$WORK" XDG_STATE_HOME="$WORK/state" \
    "$WORK/marvolin" --help >"$WORK/out"
# The lists' files, as the program's table of lists (kLists) names them.
files=$(sed -n 's/^ *{[A-Za-z]*::[A-Za-z]*, "\([^"]*\)".*/\1/p' "$SOURCE/src/lists/ListFiles.h" | sed ':a;N;s/\n/, /;ta')
[ -n "$files" ] || fail "no list files in $SOURCE/src/lists/ListFiles.h"
grep -qxF "Lists:    $WORK/.local/share/marvolin ($files)" "$WORK/out" ||
    fail "--help: $(cat "$WORK/out")"
grep -qx "Backups:  $WORK/.local/share/marvolin/backups" "$WORK/out" || fail "--help: $(cat "$WORK/out")"
grep -q "takes no new files, $WORK/state/marvolin/backups)\$" "$WORK/out" || fail "--help: $(cat "$WORK/out")"
echo "no display: ok"
