#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both windows as a user sees them at 96, 120 and 144 dpi, in this Wine
# prefix's language, compared with the pictures looked at and kept in
# tests/windows/screens/ (the same fonts at the same size draw the same
# pixels), the main one with titles in several alphabets loaded beside a row
# of characters no font has, which stay boxes. With MARVOLIN_UPDATE_SCREENS=1
# the pictures are made anew, to be looked at before they are kept. Wine is not Windows: its drawing of the
# classic faces is checked here, Windows's own only on Windows.
# Usage: e2e_screens.sh marvolin.exe (with WINEPREFIX and the display set).
EXE=$1
PROGRAM_WRAPPER=$(mktemp)
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$PROGRAM_WRAPPER"
# Wine takes its code page and language from the locale: this prefix's own
# (a UTF-8 one, which xdotool types in too), not the shared steps' C.UTF-8.
export LC_ALL=${LANG:-C.UTF-8}
LISTS=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Marvolin" 2>/dev/null)
trap 'cleanup; rm -f "$PROGRAM_WRAPPER"; rm -rf "$LISTS"' EXIT
[ -n "$LISTS" ] || fail "no folder for the lists in this prefix"
printf '#!/bin/sh\nexec wine "%s"\n' "$EXE" >"$PROGRAM_WRAPPER"
chmod +x "$PROGRAM_WRAPPER"
SCREENS=$(dirname "$0")/screens
LANGUAGE=${LANG%%.*}
# A caret may be caught on or off: a line of it is all two pictures may differ by.
MOST_DIFFERENT_PIXELS=40

# Compares a window's picture with the one kept, or keeps it.
look_at() {
    local window=$1 name=$2 kept
    kept=$SCREENS/$LANGUAGE-$name.png
    # The pointer away from every window: a button under it is drawn lit.
    xdotool mousemove 1279 1023
    sleep 0.3
    import -window "$window" "$WORK/$name.png"
    if [ "${MARVOLIN_UPDATE_SCREENS:-}" = 1 ]; then
        cp "$WORK/$name.png" "$kept"
        return
    fi
    [ -f "$kept" ] || fail "no picture kept for $LANGUAGE-$name"
    local differing
    differing=$(compare -metric AE "$kept" "$WORK/$name.png" "$WORK/$name-diff.png" 2>&1 || true)
    if ! [ "$differing" -le "$MOST_DIFFERENT_PIXELS" ] 2>/dev/null; then
        # Kept where it outlives the run, in a folder of this run's own (a
        # file of that name in /tmp may be another user's).
        local seen
        seen=$(mktemp -d /tmp/marvolin-screens.XXXXXX)/$LANGUAGE-$name.png
        cp "$WORK/$name.png" "$seen"
        fail "$LANGUAGE-$name differs from the kept picture in $differing pixels (seen: $seen)"
    fi
}

rm -rf "$LISTS"
mkdir -p "$LISTS"
printf '%s\r\n' 'Pokémon Café Über Straße Łódź' 'Ο Παράδεισος' '仙剑奇侠传' $'\xee\x80\x80\xee\x80\x81\xee\x80\x82\xee\x80\x83' \
    'שלום עולם' 'لعبة الحرب' 'Ведьмак 3: Дикая Охота' >"$LISTS/database1.txt"
: >"$LISTS/database2.txt"

for dpi in 96 120 144; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    start_program
    click "$MAIN" $((LOAD[0] * dpi / 96)) $((LOAD[1] * dpi / 96))
    sleep 1 # drawn
    look_at "$MAIN" "main-$dpi"
    click "$MAIN" $((READ_ME[0] * dpi / 96)) $((READ_ME[1] * dpi / 96))
    README=$(wait_window '^Read me!$')
    sleep 1
    look_at "$README" "readme-$dpi"
    click "$MAIN" $((EXIT[0] * dpi / 96)) $((EXIT[1] * dpi / 96))
    expect_exit_0 "Выход at $dpi dpi"
done
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
echo "both windows at 96, 120 and 144 dpi in $LANGUAGE: as kept"
