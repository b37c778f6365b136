# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as a new user meets it, under Wine: installed by its
# installer (silently, per user), started from its Start-menu entry, two
# games added, one moved with ">>", saved, left; started again, loaded and
# saved: both lists come back, in %APPDATA%\Marvolin. Installing again
# while it runs fails and changes nothing. The old program's files in
# C:\Windows load too. Uninstalling leaves only the user's lists.
# (Latin titles: xdotool's typing of Cyrillic under Wine is unreliable.)
# Arguments: the installer, then the program file (for the lib's checks).
SETUP=$1
EXE=$2
# The program the e2e steps start is the installed one, through Wine.
PROGRAM_WRAPPER=$(mktemp)
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$PROGRAM_WRAPPER"
trap 'cleanup; rm -f "$PROGRAM_WRAPPER"' EXIT
# Wine takes its code page and language from the locale: this prefix's own
# (a UTF-8 one, which xdotool types in too), not the shared steps' C.UTF-8.
export LC_ALL=${LANG:-C.UTF-8}
: "$EXE"

UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Marvolin'
windows_path() { winepath -u "$1" 2>/dev/null; }
APPDATA=$(windows_path "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
LOCALAPPDATA=$(windows_path "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
WINDIR=$(windows_path 'C:\windows')
INSTALLED=$LOCALAPPDATA/Programs/Marvolin
LISTS=$APPDATA/Marvolin
START_MENU=$(windows_path "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs")
printf '#!/bin/sh\nexec wine "%s"\n' "$INSTALLED/marvolin.exe" >"$PROGRAM_WRAPPER"
chmod +x "$PROGRAM_WRAPPER"
rm -rf "$LISTS"

# Installing: per user, no administrator; the Start-menu entry and the
# uninstaller's listing.
wine "$(winepath -w "$SETUP")" /S
wineserver -w
[ -f "$INSTALLED/marvolin.exe" ] || fail "not installed in $INSTALLED"
[ -f "$INSTALLED/Uninstall.exe" ] || fail "no uninstaller"
[ -f "$START_MENU/Marvolin.lnk" ] || fail "no Start-menu entry in $START_MENU"
wine reg query "$UNINSTALL_KEY" /v UninstallString >/dev/null 2>&1 ||
    fail "not listed among the user's installed programs"
size=$(wine reg query "$UNINSTALL_KEY" /v EstimatedSize 2>/dev/null |
    tr -d '\r' | awk '/EstimatedSize/ {print $3}')
if [ -z "$size" ] || [ $((size)) -le 100 ]; then
    fail "no size in the installed programs' list: '$size'"
fi

start_window_manager
# Started from the Start-menu entry.
wine start /unix "$START_MENU/Marvolin.lnk"
MAIN=$(wait_window '^Marvolin$')
click "$MAIN" "${EDIT1[@]}"; type_text "Half-Life 2"; click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${EDIT1[@]}"; type_text "Portal"; click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${ROW1_0[@]}"; click "$MAIN" "${RIGHT[@]}"
click "$MAIN" "${SAVE[@]}"
expect_output "$(printf 'Portal\r\n' | od -c)" "in progress, saved" sh -c "od -c '$LISTS/database1.txt'"
expect_output "$(printf 'Half-Life 2\r\n' | od -c)" "completed, saved" sh -c "od -c '$LISTS/database2.txt'"
# Installing again while it runs: a silent install fails with exit code 2
# and leaves the running program's file as it was.
before=$(stat -c %Y.%s "$INSTALLED/marvolin.exe")
code=0
wine "$(winepath -w "$SETUP")" /S || code=$?
[ "$code" -eq 2 ] || fail "a silent install over a running Marvolin exited with $code, not 2"
[ "$(stat -c %Y.%s "$INSTALLED/marvolin.exe")" = "$before" ] || fail "the running program's file was replaced"
# Uninstalling silently while it runs, as the installed programs' list has
# it (as package managers do): exit code 2, everything left as it was.
quiet_uninstall() {
    local command
    command=$(wine reg query "$UNINSTALL_KEY" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
    [ -n "$command" ] || fail "no QuietUninstallString"
    # Run by cmd.exe as it stands, as a package manager runs it.
    printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$command" >"$WINDIR/../quiet-uninstall.bat"
    wine cmd /c 'C:\quiet-uninstall.bat'
}
code=0
quiet_uninstall || code=$?
[ "$code" -eq 2 ] || fail "a silent uninstall while Marvolin runs exited with $code, not 2"
for file in marvolin.exe Uninstall.exe; do
    [ -f "$INSTALLED/$file" ] || fail "a refused uninstall removed $file"
done
[ -f "$START_MENU/Marvolin.lnk" ] || fail "a refused uninstall removed the Start-menu entry"
wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "a refused uninstall removed the installed programs' entry"
click "$MAIN" "${EXIT[@]}"
wait_no_window '^Marvolin$'

# Started again: "Загрузка" brings both lists back; a title added to the
# loaded list and saved shows it was there.
start_program
click "$MAIN" "${LOAD[@]}"
click "$MAIN" "${EDIT1[@]}"; type_text "Doom"; click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${SAVE[@]}"
expect_output "$(printf 'Portal\r\nDoom\r\n' | od -c)" "in progress after loading" sh -c "od -c '$LISTS/database1.txt'"
expect_output "$(printf 'Half-Life 2\r\n' | od -c)" "completed after loading" sh -c "od -c '$LISTS/database2.txt'"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "Выход"

# The old program's lists, in C:\Windows, load when none were saved here;
# the next save keeps their bytes as they were.
rm -rf "$LISTS"
printf 'Quake\r\nUnreal\r\n' >"$WINDIR/database1.txt"
printf 'Myst\r\n' >"$WINDIR/database2.txt"
start_program
click "$MAIN" "${LOAD[@]}"
click "$MAIN" "${SAVE[@]}"
expect_output "$(printf 'Quake\r\nUnreal\r\n' | od -c)" "the old in-progress list" sh -c "od -c '$LISTS/database1.txt'"
expect_output "$(printf 'Myst\r\n' | od -c)" "the old completed list" sh -c "od -c '$LISTS/database2.txt'"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "Выход"
rm -f "$WINDIR/database1.txt" "$WINDIR/database2.txt"

# Uninstalling leaves nothing but the user's lists, and says it did.
code=0
quiet_uninstall || code=$?
[ "$code" -eq 0 ] || fail "the silent uninstall exited with $code"
wineserver -w
# The uninstaller's copy of itself removes it and its folder last, and a
# busy machine may take seconds to.
for _ in $(seq 200); do [ -e "$INSTALLED" ] || break; sleep 0.1; done
[ ! -e "$INSTALLED" ] || fail "left after uninstalling: $(ls -A "$INSTALLED")"
[ ! -e "$START_MENU/Marvolin.lnk" ] || fail "the Start-menu entry is left"
! wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1 ||
    fail "still listed among the installed programs"
[ -f "$LISTS/database1.txt" ] || fail "uninstalling removed the user's lists"

# Installed by hand, page by page, in the system's language: the licence
# (the GPL, agreed to), the folder, the files, and the finish page, whose
# ticked "Run Marvolin" starts it.
wine "$(winepath -w "$SETUP")" &
SETUP_APP=$!
PIDS+=("$SETUP_APP")
SETUP_WINDOW=$(wait_window 'Marvolin')
title=$(xdotool getwindowname "$SETUP_WINDOW")
case "${LANG:-}" in
ru_*) [[ "$title" == *Установка* ]] || fail "the installer's title is not Russian: $title" ;;
*) [[ "$title" == *Setup* ]] || fail "the installer's title is not English: $title" ;;
esac
xdotool windowactivate --sync "$SETUP_WINDOW" key Return # the licence: agreed
sleep 1
xdotool windowactivate --sync "$SETUP_WINDOW" key Return # the folder: install
for _ in $(seq 300); do [ -f "$INSTALLED/Uninstall.exe" ] && break; sleep 0.1; done
[ -f "$INSTALLED/marvolin.exe" ] || fail "not installed by hand"
sleep 2 # the finish page follows the files
xdotool windowactivate --sync "$SETUP_WINDOW" key Return # finish, running Marvolin
wait "$SETUP_APP" || fail "the installer run by hand failed"
MAIN=$(wait_window '^Marvolin$')
click "$MAIN" "${EXIT[@]}"
wait_no_window '^Marvolin$'
wine "$(winepath -w "$INSTALLED/Uninstall.exe")" /S
wineserver -w
echo "installed, used, started again, old files loaded, uninstalled, installed by hand: ok"
