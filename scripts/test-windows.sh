#!/bin/bash
# Builds the Windows program if needed and runs its tests under Wine, twice:
# in a Western Wine (English, code page 1252) and in a Russian one (code
# page 1251), as the two kinds of Windows its users have. Each run has a
# fresh Wine prefix of its own (Wine's fonts in it, its crash dialog off),
# on a virtual X display with a window manager. Installs what it needs and
# makes the Russian locale (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/checkout.sh
# Wine has no faces of its own for Chinese, Japanese and Korean titles;
# the screenshot check takes and compares its pictures with ImageMagick.
scripts/install-deps.sh wine wine64 fonts-wine fonts-wqy-microhei locales imagemagick
scripts/build-windows.sh >/dev/null
# Wine takes its language and code page from the locale.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
if ! locale -a 2>/dev/null | grep -qix 'en_US.utf8'; then
    localedef -i en_US -f UTF-8 en_US.UTF-8
fi
WORK=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
for language in en_US.UTF-8 ru_RU.UTF-8; do
    echo "Windows tests in a Wine for $language"
    export LANG=$language LC_ALL=$language
    export WINEPREFIX=$WORK/prefix-$language WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # No reset of the server between its clients (wineboot's, the tests'),
    # which would refuse one that connects meanwhile.
    # shellcheck disable=SC2016 # expanded by the inner shell
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
        set -euo pipefail
        wineboot --init >/dev/null 2>&1
        wineserver -w
        cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
        # Uniscribe falls back to the CJK faces of Windows; in Wine, to the
        # face named here (for Han, Kana and Hangul, by their script tags).
        for script in 696e6168 616e616b 676e6168; do wine reg add "HKCU\\Software\\Wine\\Uniscribe\\Fallback" /v $script /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1; done
        wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        ctest --test-dir build-windows --output-on-failure --timeout 300'
    wineserver -k 2>/dev/null || true
done
