#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source in src/ stays readable in one sitting: no file
# over 500 lines, no function over 60 (lambdas count in the function that
# holds them). Functions are found by Universal Ctags.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh universal-ctags python3
status=0
for file in $(git ls-files 'src/*.cpp' 'src/*.h'); do
    lines=$(wc -l <"$file")
    if [ "$lines" -gt 500 ]; then
        echo "$file: $lines lines, over 500: split it where a part has a name"
        status=1
    fi
done
git ls-files -z 'src/*.cpp' 'src/*.h' |
    xargs -0 ctags --languages=C++ --kinds-C++=f --fields=+ne --output-format=json -f - |
    python3 -c '
import json, sys
long = [t for t in map(json.loads, sys.stdin) if "end" in t and t["end"] - t["line"] + 1 > 60]
for t in long:
    print("%s:%d: %s is %d lines, over 60: split it where a step has a name"
          % (t["path"], t["line"], t["name"], t["end"] - t["line"] + 1))
sys.exit(1 if long else 0)' || status=1
[ "$status" -ne 0 ] || echo "no source file over 500 lines, no function over 60"
exit "$status"
