#!/bin/sh
# Installs the Debian 12 packages that building, running and testing need
# (and any named as arguments) with apt-get, which needs root. Does nothing
# when they are all there; run by another user with some missing, it says
# which and how to install them, and stops.
set -eu
PACKAGES="
  cmake g++ make
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  fonts-liberation2 fonts-dejavu-core fonts-kacst-one fonts-wqy-microhei
  xvfb xauth xdotool openbox x11-utils libxfixes3
  dbus at-spi2-core python3-pyatspi orca x11-xkb-utils
  clang libclang-rt-14-dev doctest-dev
  desktop-file-utils appstream dpkg-dev file
  $*
"
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${Status}\n' $PACKAGES 2>/dev/null | awk '/install ok installed/ {print $1}')
missing=""
for package in $PACKAGES; do
    echo "$installed" | grep -qx "$package" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")${*:+ $*}"
    if command -v sudo >/dev/null 2>&1; then
        command="sudo $script"
    else
        command="su -c '$script'"
    fi
    echo "$(basename "$0"): missing Debian packages:$missing; install them once as root: $command" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
echo "$(basename "$0"): installing Debian packages:$missing (a few minutes on a fresh machine)"
apt-get update
# shellcheck disable=SC2086
apt-get install -y --no-install-recommends $missing
