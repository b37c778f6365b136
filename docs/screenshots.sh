#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the README's screenshots of both windows: the real program under
# Xvfb, driven with xdotool. Run after changing a window; needs root for apt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
command -v import >/dev/null || apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
cmake --preset default >/dev/null && cmake --build build --parallel --target marvolin >/dev/null
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    source tests/e2e/lib.sh "$PWD/build/marvolin"
    unset XDG_DATA_HOME # the lists where a user has them: ~/.local/share/marvolin
    start_program
    for title in "Ведьмак 3: Дикая Охота" "Portal 2" "S.T.A.L.K.E.R.: Тень Чернобыля" "Heroes of Might and Magic III"; do
        click "$MAIN" "${EDIT1[@]}"; type_text "$title"; click "$MAIN" "${ADD1[@]}"
    done
    click "$MAIN" "${EDIT1[@]}"
    click "$MAIN" 60 69   # the second entry
    click "$MAIN" "${RIGHT[@]}"
    click "$MAIN" "${EDIT1[@]}"; type_text "Half-Life"
    import -window "$MAIN" docs/main-window.png
    click "$MAIN" "${READ_ME[@]}"
    README=$(wait_window "^Read me!$")
    import -window "$README" docs/readme-window.png
'
echo "docs/main-window.png and docs/readme-window.png remade"
