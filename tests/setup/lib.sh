# SPDX-License-Identifier: GPL-3.0-or-later
# Shared steps for the set-up tests: the real scripts and the real program,
# run as a user without root (nobody) when the tests run as root.
set -euo pipefail
# shellcheck disable=SC2034 # for the tests that source this file
SOURCE=$1
# shellcheck disable=SC2034
PROGRAM=${2:-}
WORK=$(mktemp -d)
chmod 755 "$WORK"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs a command as a user without root; as that user already, runs it.
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}
