# SPDX-License-Identifier: GPL-3.0-or-later
# The read-me window opens from the main window, closes from its frame while
# the program goes on, and never keeps the program alive.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_window_manager
start_program
click "$MAIN" "${READ_ME[@]}"
README=$(wait_window '^Read me!$')
close_from_keyboard "$README"
wait_no_window '^Read me!$'
still_running

click "$MAIN" "${READ_ME[@]}"
README=$(wait_window '^Read me!$')
click "$README" "${README_EXIT[@]}"
wait_no_window '^Read me!$'
still_running

click "$MAIN" "${READ_ME[@]}"
wait_window '^Read me!$' >/dev/null
close_from_keyboard "$MAIN"
expect_exit_0 "closing the main window with the read-me window shown"

start_program
click "$MAIN" "${READ_ME[@]}"
wait_window '^Read me!$' >/dev/null
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "Выход with the read-me window shown"
echo "read-me window: ok"
