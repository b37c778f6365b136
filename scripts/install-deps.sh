#!/bin/sh
# Installs the Debian 12 packages that building, running and testing need.
# Run as root; does nothing when they are all there already.
set -eu
PACKAGES="
  cmake g++ make
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool openbox x11-utils
  clang libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev file
"
# shellcheck disable=SC2086
if dpkg-query -W -f='${Status}\n' $PACKAGES 2>/dev/null | grep -qv 'install ok installed' \
   || [ "$(dpkg-query -W -f='${Status}\n' $PACKAGES 2>/dev/null | wc -l)" -ne "$(echo $PACKAGES | wc -w)" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $PACKAGES >/dev/null
fi
