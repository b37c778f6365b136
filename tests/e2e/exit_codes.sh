# Both ways out end the program with exit code 0, touching no list file.
source "$(dirname "$0")/lib.sh"

start_program
click "$MAIN" $EDIT1
type_text "Unsaved"
click "$MAIN" $ADD1
click "$MAIN" $EXIT
expect_exit_0 "Выход"

start_window_manager
start_program
xdotool windowactivate --sync "$MAIN" key --clearmodifiers alt+F4
expect_exit_0 "closing the main window"

[ ! -e "$LISTS" ] || fail "a list file was created"
echo "exit codes: ok"
