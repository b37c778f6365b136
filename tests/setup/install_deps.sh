# SPDX-License-Identifier: GPL-3.0-or-later
# The package set-up script, run by a user without root while a package is
# missing, names it and the command to run as root, in one line, and stops
# without touching apt.
source "$(dirname "$0")/lib.sh"

mkdir "$WORK/scripts" "$WORK/bin"
# Copies, so that the user may run them wherever the checkout is (/root too).
cp "$SOURCE/scripts/install-deps.sh" "$WORK/scripts/"
# dpkg as it would answer on a machine without xdotool.
cat >"$WORK/bin/dpkg-query" <<'STUB'
#!/bin/sh
/usr/bin/dpkg-query "$@" | grep -v '^xdotool '
STUB
chmod 755 "$WORK/bin/dpkg-query"

code=0
as_user env PATH="$WORK/bin:$PATH" "$WORK/scripts/install-deps.sh" >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 1 ] || fail "exit code $code: $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "not one line: $(cat "$WORK/err")"
if command -v sudo >/dev/null 2>&1; then
    expected="sudo $WORK/scripts/install-deps.sh"
else
    expected="su -c '$WORK/scripts/install-deps.sh'"
fi
grep -qF "missing Debian packages: xdotool; install them once as root: $expected" "$WORK/err" ||
    fail "says: $(cat "$WORK/err")"

# For the program alone, a test tool is not missing; a library it builds
# with is, and the command to install it says so.
as_user env PATH="$WORK/bin:$PATH" "$WORK/scripts/install-deps.sh" --program >"$WORK/out" 2>"$WORK/err" ||
    fail "--program wanted a test tool: $(cat "$WORK/err")"
sed -i 's/xdotool/qt6-base-dev/' "$WORK/bin/dpkg-query"
code=0
as_user env PATH="$WORK/bin:$PATH" "$WORK/scripts/install-deps.sh" --program >"$WORK/out" 2>"$WORK/err" || code=$?
[ "$code" -eq 1 ] || fail "--program: exit code $code: $(cat "$WORK/err")"
grep -qF "missing Debian packages: qt6-base-dev; install them once as root: ${expected/install-deps.sh/install-deps.sh --program}" \
    "$WORK/err" || fail "--program says: $(cat "$WORK/err")"

# With every package there, it does nothing and needs no root.
as_user "$WORK/scripts/install-deps.sh" || fail "complained with every package installed"
echo "install-deps without root: ok"
