#!/bin/bash
# Builds the Debian package, installs it with apt as a user would, checks
# that the installed program starts and shows its window under Xvfb, then
# removes it again. Run as root; CI runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel >/dev/null
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"; apt-get remove -y -qq marvolin >/dev/null 2>&1 || true' EXIT
(cd build && cpack -G DEB -B "$OUT" >/dev/null)
apt-get install -y -qq "$(ls "$OUT"/marvolin_*.deb)" >/dev/null
export XDG_DATA_HOME=$OUT/data XDG_RUNTIME_DIR=$OUT
xvfb-run -a bash -c '
    /usr/bin/marvolin & pid=$!
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Marvolin$" >/dev/null 2>&1 && { kill $pid; exit 0; }
        sleep 0.1
    done
    exit 1' || { echo "FAIL: the installed program showed no window" >&2; exit 1; }
man -w marvolin >/dev/null 2>&1 || [ -f /usr/share/man/man1/marvolin.1.gz ]
echo "package installs with apt and the program starts: ok"
