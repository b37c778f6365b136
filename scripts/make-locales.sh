#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the UTF-8 locales named (en_US ru_RU...) where they are missing,
# from /etc/locale.gen with locale-gen (as root): an upgrade of the C
# library or of locales makes those again, and loses any made by localedef
# alone. Run by another user with some missing, says which and how to make
# them, and stops.
set -eu
missing=""
for name in "$@"; do
    locale -a 2>/dev/null | grep -qix "$name.utf8" || missing="$missing $name"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "$(basename "$0"): missing locales:$missing; make them once as root: $(cd "$(dirname "$0")" && pwd)/$(basename "$0")$missing" >&2
    exit 1
fi
for name in $missing; do
    sed -i "s/^# *\\($name.UTF-8 UTF-8\\)\$/\\1/" /etc/locale.gen
    grep -qx "$name.UTF-8 UTF-8" /etc/locale.gen || echo "$name.UTF-8 UTF-8" >>/etc/locale.gen
done
locale-gen >/dev/null
