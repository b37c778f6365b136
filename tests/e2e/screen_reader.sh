# SPDX-License-Identifier: GPL-3.0-or-later
# The way a screen-reader user works: Tab from control to control, hear
# what each one is, and act with the keyboard alone. What the program tells
# the screen reader is read through AT-SPI, as a screen reader reads it.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
A11Y=(/usr/bin/python3 "$(dirname "$0")/a11y.py")

in_accessibility_session "$@"

expect_to_hear() { expect_output "$1" "heard" "${A11Y[@]}" focused; }
entries() { "${A11Y[@]}" entries "$1" | tr '\n' ' '; }
# How many presses of Tab take the focus from one control to another.
tab_steps() {
    local from to i
    for i in "${!TAB_NAMES[@]}"; do
        [ "${TAB_NAMES[i]}" = "$1" ] && from=$i
        [ "${TAB_NAMES[i]}" = "$2" ] && to=$i
    done
    echo $(((${to:?} - ${from:?} + ${#TAB_NAMES[@]}) % ${#TAB_NAMES[@]}))
}
last_entry() { "${A11Y[@]}" entries 'В процессе прохождения' | tail -1; }

# A window manager gives the new window the keyboard, as a desktop does.
start_window_manager
start_program
# At start the in-progress list has the focus; Tab goes round every control.
expect_to_hear "list: В процессе прохождения"
for control in "${TABBED[@]:1}" "${TABBED[0]}"; do
    xdotool key Tab
    expect_to_hear "$control"
done

# Add two titles with Enter on the Add button.
for title in Doom Quake; do
    xdotool key Tab
    type_text "$title"
    xdotool key Tab Return
    expect_output "$title" "the last entry" last_entry
    xdotool key shift+Tab shift+Tab
done
expect_output "Doom Quake " "entries" entries 'В процессе прохождения'

# Back in the list: type "q" to select Quake, then on to ">>" and Enter.
xdotool key q
expect_output "Quake" "selected" "${A11Y[@]}" selected 'В процессе прохождения'
for _ in $(seq "$(tab_steps ListBox1 Button3)"); do xdotool key Tab; done
expect_to_hear "push button: Перенести выбранную игру в «Пройденные»"
xdotool key Return
expect_output "Quake " "completed" entries 'Пройденные'
expect_output "Doom " "in progress" entries 'В процессе прохождения'

# On to Exit, and Enter ends the program.
for _ in $(seq "$(tab_steps Button3 Button5)"); do xdotool key Tab; done
expect_to_hear "push button: Выход из программы"
xdotool key Return
expect_exit_0 "Выход by Enter"
echo "a screen-reader user's way through the window: ok"
