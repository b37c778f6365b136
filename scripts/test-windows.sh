#!/bin/bash
# Builds the Windows program if needed and runs its tests under Wine: a
# fresh Wine prefix of their own (Wine's fonts in it, its crash dialog off),
# on a virtual X display with a window manager. Installs what it needs (as
# root).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/checkout.sh
scripts/install-deps.sh wine wine64 fonts-wine
scripts/build-windows.sh >/dev/null
WORK=$(mktemp -d)
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
# No reset of the server between its clients (wineboot's, the tests'), which
# would refuse one that connects meanwhile.
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    set -euo pipefail
    wineboot --init >/dev/null 2>&1
    wineserver -w
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    ctest --test-dir build-windows --output-on-failure --timeout 300'
