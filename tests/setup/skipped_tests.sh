# SPDX-License-Identifier: GPL-3.0-or-later
# At the end of scripts/test.sh, each skipped test is named with the reason
# it gave and the command that runs it (as root where it is labelled so);
# a test that failed or passed is not among them.
source "$(dirname "$0")/lib.sh"

cat >"$WORK/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(skipping NONE)
enable_testing()
add_test(NAME needs_root COMMAND sh -c "echo setting up; echo 'SKIP: only root may mount'; exit 77")
add_test(NAME needs_a_tool COMMAND sh -c "echo no weston here; exit 77")
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND sh -c "exit 77")
set_tests_properties(needs_root needs_a_tool PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(needs_root PROPERTIES LABELS "setup;root")
CMAKE
cmake -S "$WORK" -B "$WORK/build" >/dev/null
ctest --test-dir "$WORK/build" --output-junit "$WORK/results.xml" >/dev/null 2>&1 || true
cd "$WORK"
python3 "$SOURCE/scripts/skipped-tests.py" results.xml build >"$WORK/said"

expect_said() {
    grep -qxF -- "$1" "$WORK/said" || fail "not said: \"$1\"; said: $(cat "$WORK/said")"
}
expect_said "2 skipped tests, why, and how to run them:"
expect_said "  needs_root: only root may mount"
expect_said "      as root: su -c \"ctest --test-dir build --output-on-failure -R '^needs_root\$'\" (or sudo ctest --test-dir build --output-on-failure -R '^needs_root\$')"
expect_said "  needs_a_tool: no weston here"
expect_said "      ctest --test-dir build --output-on-failure -R '^needs_a_tool\$'"
if grep -qE 'passes|fails' "$WORK/said"; then fail "a test that ran is said to be skipped: $(cat "$WORK/said")"; fi

# A run that skipped nothing says so.
ctest --test-dir "$WORK/build" -R passes --output-junit "$WORK/results.xml" >/dev/null
[ "$(python3 "$SOURCE/scripts/skipped-tests.py" results.xml build)" = "No test was skipped." ] ||
    fail "a run without skips: $(python3 "$SOURCE/scripts/skipped-tests.py" results.xml build)"
echo "skipped tests: named, with why and how to run them"
