# SPDX-License-Identifier: GPL-3.0-or-later
# What a blind user hears when the read-me window opens: the real screen
# reader, Orca, with its debug log read for what it speaks. The window
# becomes the active one, Orca says its text (the explanation and the
# warning, with the folder the lists are in), then the focused "Выход".
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

in_accessibility_session "$@"
start_window_manager
SPOKEN=$WORK/orca.log
# Orca's log goes to a terminal (script's), so that it is written line by
# line as Orca speaks, not when it ends. (Speech itself is not needed: with
# no runtime folder, Orca does not wait for a speech server to start; its
# sound library's stand-in for one then goes in the test's folder.)
env -u XDG_RUNTIME_DIR TMPDIR="$WORK" script -qfc "orca --replace --debug-file=/dev/stdout" "$SPOKEN" >"$WORK/orca.out" 2>&1 &
PIDS+=($!)
# Orca takes some seconds to start; it says so when it has.
for _ in $(seq 300); do
    grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$SPOKEN" 2>/dev/null && break
    sleep 0.1
done
grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$SPOKEN" 2>/dev/null || fail "Orca did not start: $(tail -3 "$WORK/orca.out"; tail -3 "$SPOKEN" 2>&1; pgrep -a orca)"

start_program
click "$MAIN" "${READ_ME[@]}"
spoken() { tr -d '\r' <"$SPOKEN" | grep -o "SPEECH OUTPUT: '[^']*'" | sed "s/^SPEECH OUTPUT: '//; s/'\$//"; }
heard() { spoken | grep -qxF "$1" && echo yes; }
expect_output yes "Orca saying the window" heard "Read me! frame."
expect_output yes "Orca saying its text" heard "Программа создана специально для геймеров или людей играющих в игры,которые хотят запомнить какие игры прошли,а какие только проходятся. Внимание! Введеные данные сохраняются в папку $LISTS так что если увидите файлы database1.txt и database2.txt не пугайтесь."
expect_output yes "Orca saying the focused button" heard "Выход: закрыть окно «Read me!» push button."
still_running
echo "Orca reads the read-me window when it opens: ok"
