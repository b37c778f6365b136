#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows test program under Wine, as CTest's emulator. Now and then
# Wine itself fails to start a process: it ends within a fraction of a
# second, before the program prints anything. Such a start is tried once
# more, and said so; a program that ran and failed is not.
set -uo pipefail
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
for attempt in 1 2; do
    start=$(date +%s%N)
    wine "$@" 2>&1 | tee "$OUT"
    code=${PIPESTATUS[0]}
    elapsed=$((($(date +%s%N) - start) / 1000000))
    if [ "$code" -eq 0 ] || [ -s "$OUT" ] || [ "$elapsed" -ge 1000 ] || [ "$attempt" -eq 2 ]; then
        exit "$code"
    fi
    echo "wine-run.sh: Wine ended $1 after $elapsed ms with code $code and no output; starting it again" >&2
done
