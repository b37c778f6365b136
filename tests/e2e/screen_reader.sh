# The way a screen-reader user works: Tab from control to control, hear
# what each one is, and act with the keyboard alone. What the program tells
# the screen reader is read through AT-SPI, as a screen reader reads it.
source "$(dirname "$0")/lib.sh"
A11Y="/usr/bin/python3 $(dirname "$0")/a11y.py"

# A session bus with the accessibility bus on it, and a screen reader's
# switch turned on, as a desktop with a screen reader running has them.
if [ "${IN_A11Y_SESSION:-}" != 1 ]; then
    IN_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
PIDS+=($!)
sleep 0.5
dbus-send --session --dest=org.a11y.Bus --type=method_call /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true

hear() { $A11Y focused; }
expect_to_hear() {
    local heard
    heard=$(hear)
    [ "$heard" = "$1" ] || fail "heard \"$heard\", expected \"$1\""
}

# A window manager gives the new window the keyboard, as a desktop does.
start_window_manager
start_program
# At start the in-progress list has the focus; Tab goes round every control.
expect_to_hear "list: В процессе прохождения"
for control in "text: Новая игра для списка «В процессе прохождения»" \
    "push button: Добавить в список «В процессе прохождения»" \
    "text: Новая игра для списка «Пройденные»" \
    "push button: Добавить в список «Пройденные»" \
    "list: Пройденные" \
    "push button: Перенести выбранную игру в «Пройденные»" \
    "push button: Вернуть выбранную игру в «В процессе прохождения»" \
    "push button: Выход из программы" \
    "push button: Удалить" \
    "push button: Сохранить" \
    "push button: Загрузка" \
    "push button: Read me!" \
    "list: В процессе прохождения"; do
    xdotool key Tab
    sleep 0.2
    expect_to_hear "$control"
done

# Add two titles with Enter on the Add button.
for title in Doom Quake; do
    xdotool key Tab
    type_text "$title"
    xdotool key Tab Return
    sleep 0.2
    xdotool key shift+Tab shift+Tab
done
[ "$($A11Y entries 'В процессе прохождения' | tr '\n' ' ')" = "Doom Quake " ] || fail "entries: $($A11Y entries 'В процессе прохождения')"

# Back in the list: type "q" to select Quake, then on to ">>" and Enter.
xdotool key q
sleep 0.2
for _ in 1 2 3 4 5 6; do xdotool key Tab; done
expect_to_hear "push button: Перенести выбранную игру в «Пройденные»"
xdotool key Return
sleep 0.2
[ "$($A11Y entries 'Пройденные')" = "Quake" ] || fail "completed: $($A11Y entries 'Пройденные')"
[ "$($A11Y entries 'В процессе прохождения')" = "Doom" ] || fail "in progress: $($A11Y entries 'В процессе прохождения')"

# On to Exit, and Enter ends the program.
xdotool key Tab Tab
expect_to_hear "push button: Выход из программы"
xdotool key Return
expect_exit_0 "Выход by Enter"
echo "a screen-reader user's way through the window: ok"
