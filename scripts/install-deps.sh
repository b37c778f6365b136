#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages that building and running the program
# need, those that building and running the tests need, and any named as
# arguments (such as wine32:i386, whose architecture is added first), with
# apt-get, which needs root. With --program first, only those the program
# needs. Does nothing when they are all there; run by another user with some
# missing, it says which and how to install them, and stops.
set -eu
PROGRAM_PACKAGES="
  cmake g++ make python3
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  fonts-liberation2 fonts-dejavu-core
  unicode-cldr-core hunspell-ru hunspell-uk hunspell-bg
  hunspell-de-de hunspell-fr hunspell-es hunspell-pt-pt hunspell-it hunspell-nl hunspell-sv
  hunspell-da hunspell-no hunspell-is hunspell-ca hunspell-sr myspell-et
  hunspell-cs hunspell-pl hunspell-hu hunspell-sk hunspell-sl hunspell-hr hunspell-ro
  hunspell-el hunspell-tr hunspell-he hunspell-ar hunspell-lt hunspell-lv hunspell-vi
  hunspell-th hunspell-ko
"
TEST_PACKAGES="
  fonts-kacst-one fonts-wqy-microhei
  xvfb xauth xdotool openbox x11-utils libxfixes3
  dbus at-spi2-core python3-pyatspi orca x11-xkb-utils
  clang libclang-rt-14-dev doctest-dev
  desktop-file-utils appstream dpkg-dev file
"
if [ "${1:-}" = --program ]; then
    shift
    TEST_PACKAGES=""
fi
PACKAGES="$PROGRAM_PACKAGES $TEST_PACKAGES $*"
# Each installed package by its name and by its name with the architecture.
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${Package}:${Architecture} ${Status}\n' $PACKAGES 2>/dev/null |
    awk '/install ok installed/ {print $1; print $2}')
missing=""
for package in $PACKAGES; do
    echo "$installed" | grep -qx "$package" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
    arguments=""
    [ "$TEST_PACKAGES" ] || arguments=" --program"
    for argument in "$@"; do arguments="$arguments $argument"; done
    if command -v sudo >/dev/null 2>&1; then
        command="sudo $script$arguments"
    else
        command="su -c '$script$arguments'"
    fi
    echo "$(basename "$0"): missing Debian packages:$missing; install them once as root: $command" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# A package of another architecture (name:arch) needs that architecture.
for package in $missing; do
    case $package in
    *:*)
        architecture=${package#*:}
        if [ "$architecture" != "$(dpkg --print-architecture)" ] &&
            ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
            dpkg --add-architecture "$architecture"
        fi
        ;;
    esac
done
echo "$(basename "$0"): installing Debian packages:$missing (a few minutes on a fresh machine)"
apt-get update
# shellcheck disable=SC2086
apt-get install -y --no-install-recommends $missing
