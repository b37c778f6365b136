# SPDX-License-Identifier: GPL-3.0-or-later
# Run as root in a checkout that belongs to a user, the README's commands
# refuse to build (the build would belong to root, and the program would
# keep its lists in root's home), and say what to do instead.
source "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "needs root to try"; exit 77; }

mkdir "$WORK/checkout"
cp -r "$SOURCE/scripts" "$WORK/checkout/"
chown -R nobody "$WORK/checkout"
for script in run.sh test.sh; do
    code=0
    "$WORK/checkout/scripts/$script" >"$WORK/out" 2>"$WORK/err" || code=$?
    [ "$code" -eq 1 ] || fail "$script: exit code $code"
    grep -q "not building as root in a checkout that belongs to nobody; install the packages once as root with scripts/install-deps.sh, then run .*$script as nobody" "$WORK/err" ||
        fail "$script says: $(cat "$WORK/err")"
    [ ! -e "$WORK/checkout/build" ] || fail "$script built"
done

# A build left by root in the user's checkout is named, for the user.
mkdir "$WORK/checkout/build"
code=0
runuser -u nobody -- "$WORK/checkout/scripts/test.sh" >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 1 ] || fail "with root's build: exit code $code"
grep -q "build/ belongs to root" "$WORK/err" || fail "with root's build: $(cat "$WORK/err")"
echo "building as root in a user's checkout: refused"
