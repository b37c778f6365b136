# Started without any display, the program says so in one line and ends
# with a non-zero code instead of aborting.
source "$(dirname "$0")/lib.sh"

# A copy that a user without root can run wherever the build is.
cp "$PROGRAM" "$WORK/marvolin"
code=0
as_user env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$WORK" "$WORK/marvolin" \
    >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 1 ] || fail "exit code $code (134 is an abort): $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "not one line: $(cat "$WORK/err")"
grep -q '^marvolin: no graphical display found.*xvfb-run marvolin$' "$WORK/err" || fail "says: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "printed on standard output: $(cat "$WORK/out")"
echo "no display: ok"
