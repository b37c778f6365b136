#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the sources, tests and benchmarks are formatted by
# .clang-format and that every shell script is clean by shellcheck (settings
# in .shellcheckrc), and that no source file or function in src/ is too long
# to read (scripts/check-sizes.sh).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang-format shellcheck
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | xargs -0 clang-format --dry-run --Werror
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck
scripts/check-sizes.sh
echo "sources formatted, scripts shellcheck-clean, no source too long"
