# SPDX-License-Identifier: GPL-3.0-or-later
# Both ways out end the program with exit code 0, touching no list file.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_program
# Docks match the window to the menu entry by its class.
entry=$(dirname "$0")/../../src/resources/org.example.Marvolin.desktop
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
xprop -id "$MAIN" WM_CLASS | grep -q "\"$class\"\$" || fail "WM_CLASS $(xprop -id "$MAIN" WM_CLASS), entry $class"
click "$MAIN" "${EDIT1[@]}"
type_text "Unsaved"
click "$MAIN" "${ADD1[@]}"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "Выход"

start_window_manager
start_program
close_from_keyboard "$MAIN"
expect_exit_0 "closing the main window"

[ ! -e "$LISTS" ] || fail "a list file was created"
echo "exit codes: ok"
