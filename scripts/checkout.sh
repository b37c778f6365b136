# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that build: stops a build as root in a checkout that
# belongs to another user, which would leave files that user cannot replace
# (and run the program as root, with the lists in root's home).
owner=$(stat -c %u .)
if [ "$(id -u)" -eq 0 ] && [ "$owner" -ne 0 ]; then
    user=$(id -nu "$owner" 2>/dev/null || echo "$owner")
    echo "$(basename "$0"): not building as root in a checkout that belongs to $user; install the packages once as root with scripts/install-deps.sh, then run $0 as $user" >&2
    exit 1
fi
if [ -e build ] && [ ! -w build ]; then
    echo "$(basename "$0"): build/ belongs to $(stat -c %U build) (a build as root?); remove it as that user, then run $0 again" >&2
    exit 1
fi
