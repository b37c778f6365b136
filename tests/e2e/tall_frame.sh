# SPDX-License-Identifier: GPL-3.0-or-later
# Under a window manager whose title bar is tall (40 px and more), no
# control is cut off: the windows grow just enough. The error box cannot be
# maximised, and minimised (openbox offers it whatever the box's hints say)
# it comes straight back: the main window it blocks is never left with
# nothing to click.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$WORK/openbox"
cat >"$WORK/openbox/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <name>Clearlooks</name>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>26</size></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>26</size></font>
  </theme>
</openbox_config>
XML
start_window_manager --config-file "$WORK/openbox/rc.xml"

# The client area's height, and the frame's top edge.
client_height() { xwininfo -id "$1" | awk '/^  Height:/ {print $2}'; }
frame_top() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //' | cut -d, -f3 | tr -d ' '; }

start_program
top=$(frame_top "$MAIN")
[ "$top" -ge 40 ] || fail "the title bar is only $top px tall"
# Label3, the lowest control, ends 332 px down the client area (sized to
# its text in Liberation Sans).
[ "$(client_height "$MAIN")" -ge 332 ] || fail "main window's client area is $(client_height "$MAIN") px tall"

click "$MAIN" "${READ_ME[@]}"
README=$(wait_window '^Read me!$')
# Its last line ends 365 px down.
[ "$(client_height "$README")" -ge 365 ] || fail "read-me window's client area is $(client_height "$README") px tall"
close_from_keyboard "$README"
wait_no_window '^Read me!$'

click "$MAIN" "${LOAD[@]}" # no list files: the error box
BOX=$(wait_window '^marvolin$' "$MAIN")
actions=$(xprop -id "$BOX" _NET_WM_ALLOWED_ACTIONS)
[[ "$actions" != *MAXIMIZE* ]] || fail "the error box allows $actions"
xdotool windowminimize "$BOX"
# It comes back at once: first it is unmapped, then mapped again.
for _ in $(seq 40); do
    xwininfo -id "$BOX" | grep -q 'Map State: IsViewable' || break
    sleep 0.025
done
expect_output yes "the minimised error box is shown" \
    sh -c "xwininfo -id $BOX | grep -q 'Map State: IsViewable' && echo yes"
xdotool windowactivate --sync "$BOX" key Return
wait_no_window '^marvolin$' "$MAIN"
click "$MAIN" "${EXIT[@]}"
expect_exit_0 "leaving"
echo "tall frame and error box under a window manager: ok"
