# SPDX-License-Identifier: GPL-3.0-or-later
# The installer's and the uninstaller's pages in the prefix's language, as
# NSIS translates them: their titles checked, the licence, folder and
# uninstall pages kept as pictures to look at (in MARVOLIN_PAGES, else a
# new folder in /tmp), and both left with Cancel, changing nothing.
# Arguments: the installer, then the program file (for the lib's checks).
SETUP=$1
PROGRAM_WRAPPER=$(mktemp)
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh" "$PROGRAM_WRAPPER"
trap 'cleanup; rm -f "$PROGRAM_WRAPPER"' EXIT
export LC_ALL=${LANG:-C.UTF-8}
LANGUAGE=${LANG%%.*}
# A folder of this run's own in /tmp, which outlives the run (a picture of
# an earlier run's, maybe another user's, is never written over).
PAGES=${MARVOLIN_PAGES:-$(mktemp -d /tmp/marvolin-pages.XXXXXX)}
INSTALLED=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')\\Programs\\Marvolin" 2>/dev/null)
case $LANGUAGE in
de_*) setup='Installation von Marvolin' uninstall='Deinstallation von Marvolin' ;;
ja_*) setup='Marvolin セットアップ' uninstall='Marvolin アンインストール' ;;
ru_*) setup='Установка Marvolin' uninstall='Удаление Marvolin' ;;
*) setup='Marvolin Setup' uninstall='Marvolin Uninstall' ;;
esac

# Keeps a picture of the window, and says where.
keep() {
    sleep 1
    import -window "$1" "$PAGES/marvolin-$LANGUAGE-$2.png"
    echo "seen: $PAGES/marvolin-$LANGUAGE-$2.png"
}

# Leaves an NSIS wizard with Escape (it asks nothing more).
leave() {
    xdotool windowactivate --sync "$1" key Escape
    wait_no_window "^$2 *\$"
}

start_window_manager
wine "$(winepath -w "$SETUP")" &
PIDS+=("$!")
window=$(wait_window "^$setup *\$")
keep "$window" setup-licence
xdotool windowactivate --sync "$window" key Return # agreed
keep "$window" setup-folder
leave "$window" "$setup"
wait "${PIDS[-1]}" || true
[ ! -e "$INSTALLED/marvolin.exe" ] || fail "a cancelled install installed"

wine "$(winepath -w "$SETUP")" /S
wineserver -w
wine "$(winepath -w "$INSTALLED/Uninstall.exe")" &
window=$(wait_window "^$uninstall *\$")
keep "$window" uninstall
leave "$window" "$uninstall"
sleep 1
[ -e "$INSTALLED/marvolin.exe" ] || fail "a cancelled uninstall uninstalled"
wine "$(winepath -w "$INSTALLED/Uninstall.exe")" /S
wineserver -w
echo "the installer's and the uninstaller's pages in $LANGUAGE: ok"
