#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in a folder of its own, checks it with lintian,
# installs it with apt as a user would, checks that the installed program
# shows its window under Xvfb and under a Wayland compositor (weston,
# headless), runs the program's commands under Wayland, then leaves the
# system as it was: a marvolin package installed before is put back as it
# was (repacked first with dpkg-repack), none installed before is removed.
# Run as root; CI runs it. Nothing is written in the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh lintian weston qt6-wayland dpkg-repack
OUT=$(mktemp -d)
WESTON=
# shellcheck disable=SC2317 # run by the trap
leave() {
    [ -z "$WESTON" ] || kill "$WESTON" 2>/dev/null || true
    apt-get purge -y -qq marvolin >/dev/null 2>&1 || true
    if [ -n "$before" ]; then
        dpkg -i "$OUT"/before/marvolin_*.deb >/dev/null
        [ "$manual" ] || apt-mark auto marvolin >/dev/null
    fi
    rm -rf "$OUT"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

# A marvolin package already installed is kept aside, as it is, to be put back.
before=$(dpkg-query -W -f='${db:Status-Status}' marvolin 2>/dev/null | grep -x installed || true)
manual=$(apt-mark showmanual marvolin 2>/dev/null || true)
trap leave EXIT
if [ -n "$before" ]; then
    mkdir "$OUT/before"
    (cd "$OUT/before" && dpkg-repack marvolin >/dev/null)
    dpkg -r marvolin >/dev/null
fi

# A release build of its own, with the tests (wayland_run drives the forms).
cmake -S . -B "$OUT/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$OUT/build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
(cd "$OUT/build" && cpack -G DEB -B "$OUT" >/dev/null)
deb=$(ls "$OUT"/marvolin_*.deb)
# No error and no warning (lintian names running as root only as a note).
if ! lintian --fail-on error,warning "$deb" >"$OUT/lintian" 2>&1; then
    grep -v 'running with root privileges' "$OUT/lintian" >&2 || true
    fail "lintian found errors or warnings"
fi
apt-get install -y -qq "$deb" >/dev/null
export XDG_DATA_HOME=$OUT/data XDG_RUNTIME_DIR=$OUT/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    /usr/bin/marvolin & pid=$!
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Marvolin$" >/dev/null 2>&1 && { kill $pid; exit 0; }
        sleep 0.1
    done
    exit 1' || fail "the installed program showed no window under X"
man -w marvolin >/dev/null 2>&1 || [ -f /usr/share/man/man1/marvolin.1.gz ]

# Under Wayland, with no X server to fall back on.
weston --backend=headless-backend.so --socket=wayland-marvolin --idle-time=0 >"$OUT/weston.log" 2>&1 &
WESTON=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/wayland-marvolin" ] && break; sleep 0.1; done
wayland() { env -u DISPLAY WAYLAND_DISPLAY=wayland-marvolin XDG_SESSION_TYPE=wayland "$@"; }
# The compositor configures the window and the program answers: it is shown.
wayland WAYLAND_DEBUG=client timeout 5 /usr/bin/marvolin >/dev/null 2>"$OUT/protocol" || true
grep -q 'xdg_toplevel@[0-9]*\.set_title("Marvolin")' "$OUT/protocol" || fail "no window titled Marvolin under Wayland"
grep -q 'xdg_surface@[0-9]*\.ack_configure' "$OUT/protocol" || fail "the compositor never showed the window"
# The commands, and both ways out. (The headless compositor has no keyboard,
# on which Qt's Wayland input method would stumble: it is left out.)
for way in button close; do
    code=0
    wayland QT_IM_MODULE=none timeout 60 "$OUT/build/tests/wayland_run" "$way" >"$OUT/run" 2>&1 || code=$?
    [ "$code" -eq 0 ] || fail "under Wayland, leaving by $way: exit code $code: $(cat "$OUT/run")"
    grep -qx 'platform: wayland' "$OUT/run" || fail "not on Wayland: $(cat "$OUT/run")"
done
echo "package is lintian-clean, installs with apt, and the program starts under X and Wayland: ok"
