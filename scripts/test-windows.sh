#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows programs if needed and runs their tests under Wine: the
# 64-bit build (build-windows) with Wine's 64-bit loader, the 32-bit one
# (build-windows-i686) with its 32-bit loader, each twice: in a Western Wine
# (English, code page 1252) and in a Russian one (code page 1251), as the two
# kinds of Windows its users have. Each run has a fresh Wine prefix of its
# own (Wine's fonts in it, its crash dialog off), on a virtual X display with
# a window manager. A third, Russian prefix is made the way Debian makes
# one, without Wine's own faces in it (Wine draws Liberation Sans for the
# faces Windows has), for the tests labelled "faces"; a German and a
# Japanese one for the installer's pages (labelled "languages", their
# pictures left in /tmp to look at). Installs what it needs and makes the
# locales (as root). Where the kernel cannot run 32-bit programs, it says so and tests
# the 64-bit build alone.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/checkout.sh
# Wine has no faces of its own for Chinese, Japanese and Korean titles.
scripts/install-deps.sh wine wine64 wine32:i386 fonts-wine fonts-wqy-microhei locales imagemagick
scripts/build-windows.sh >/dev/null

# Wine takes its language and code page from the locale.
scripts/make-locales.sh en_US ru_RU de_DE ja_JP
# A language, with ":bare" for a prefix without Wine's faces, ":pages" for
# the installer's pages alone.
LANGUAGES="en_US.UTF-8 ru_RU.UTF-8 ru_RU.UTF-8:bare de_DE.UTF-8:pages ja_JP.UTF-8:pages"

WORK=$(mktemp -d)
stop_wine() {
    for prefix in "$WORK"/prefix-*; do
        case $prefix in *-tmp) continue ;; esac
        [ ! -d "$prefix" ] || WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    done
}
trap 'stop_wine; rm -rf "$WORK"' EXIT
# Both builds are tested side by side, each on a display of its own, its
# languages in turn; their reports are shown whole, one build after the other.
test_build() {
    local build=$1 display=$2 failed=""
    # Debian's wine command starts the 32-bit loader whenever wine32 is
    # installed; each build gets its own loader, as "wine" on the PATH.
    case $build in
    build-windows) loader=/usr/lib/wine/wine64 bits=64 ;;
    *) loader=/usr/lib/wine/wine bits=32 ;;
    esac
    if ! "$loader" --version >/dev/null 2>&1; then
        echo "The $bits-bit Windows build is not tested: this machine cannot run $loader (a kernel without 32-bit programs?)"
        return 0
    fi
    mkdir "$WORK/$build"
    printf '#!/bin/sh\nexec %s "$@"\n' "$loader" >"$WORK/$build/wine"
    chmod +x "$WORK/$build/wine"
    for run in $LANGUAGES; do
        language=${run%:*}
        faces=yes tests=""
        case $run in
        *:bare)
            faces="" tests="-L faces"
            echo "Windows tests labelled faces of the $bits-bit build in a Wine for $language without its own faces"
            ;;
        *:pages)
            tests="-L languages"
            echo "The $bits-bit installer's pages in a Wine for $language"
            ;;
        *) echo "Windows tests of the $bits-bit build in a Wine for $language" ;;
        esac
        code=0
        (
            export PATH=$WORK/$build:$PATH LANG=$language LC_ALL=$language FACES=$faces
            export WINEPREFIX=$WORK/prefix-$build-${run/:/-} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
            [ "$bits" = 32 ] || export WINELOADER=$loader
            # Debian's wineserver makes its socket's folder in TMPDIR, and
            # leaves it.
            export TMPDIR=$WINEPREFIX-tmp
            mkdir "$TMPDIR"
            # No reset of the server between its clients (wineboot's, the
            # tests'), which would refuse one that connects meanwhile.
            code=0
            # shellcheck disable=SC2016 # expanded by the inner shell
            xvfb-run -a -n "$display" -s "-screen 0 1280x1024x24 -noreset" bash -c '
                set -euo pipefail
                wine wineboot --init >/dev/null 2>&1
                wineserver -w
                [ -z "$FACES" ] || cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
                # Uniscribe falls back to the CJK faces of Windows; in Wine, to
                # the face named here (for Han, Kana and Hangul, by their
                # script tags).
                for script in 696e6168 616e616b 676e6168; do
                    wine reg add "HKCU\\Software\\Wine\\Uniscribe\\Fallback" /v $script /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
                done
                wine reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
                ctest --test-dir '"$build $tests"' --output-on-failure --no-tests=error --timeout 300' || code=$?
            wineserver -k 2>/dev/null || true
            rm -rf "$WINEPREFIX" "$TMPDIR"
            exit "$code"
        ) || code=$?
        [ "$code" -eq 0 ] || failed="$failed $bits-bit/$run"
    done
    [ -z "$failed" ] || echo "$failed" >"$WORK/failed-$build"
}
test_build build-windows 100 >"$WORK/log-build-windows" 2>&1 &
wide=$!
test_build build-windows-i686 200 >"$WORK/log-build-windows-i686" 2>&1 &
narrow=$!
wait "$wide" || true
cat "$WORK/log-build-windows"
wait "$narrow" || true
cat "$WORK/log-build-windows-i686"
failed=$(cat "$WORK"/failed-* 2>/dev/null | tr -d '\n' || true)
if [ -n "$failed" ]; then
    echo "$(basename "$0"): Windows tests failed in:$failed" >&2
    exit 1
fi
