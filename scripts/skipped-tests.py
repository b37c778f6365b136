#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Says which tests a ctest run skipped, why, and how to run them.

Reads the run's JUnit file (ctest --output-junit) and the tests' labels
(ctest --show-only=json-v1, run here in the build folder). A skipped test
says why in its output: a line starting "SKIP:", or else its last line.
"""
import json
import shlex
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = [line.strip() for line in (output or "").splitlines() if line.strip()]
    for line in lines:
        if line.startswith("SKIP:"):
            return line[len("SKIP:"):].strip()
    return lines[-1] if lines else "it gave no reason"


def main(junit, build):
    shown = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                           check=True, capture_output=True, text=True).stdout
    labels = {}
    for test in json.loads(shown)["tests"]:
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels[test["name"]] = prop["value"]
    skipped = []
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        status = case.get("status")
        if status not in ("notrun", "disabled") or case.find("failure") is not None:
            continue
        name = case.get("name")
        if status == "disabled":
            why, run = "disabled (its DISABLED property)", "set DISABLED off where the test is added, then run it"
        else:
            why = reason(case.findtext("system-out"))
            run = "ctest --test-dir %s --output-on-failure -R '^%s$'" % (shlex.quote(build), name)
            if "root" in labels.get(name, []):
                run = 'as root: su -c "%s" (or sudo %s)' % (run, run)
        skipped.append((name, why, run))
    if not skipped:
        print("No test was skipped.")
        return
    print("%d skipped test%s, why, and how to run %s:" %
          (len(skipped), "" if len(skipped) == 1 else "s", "it" if len(skipped) == 1 else "them"))
    for name, why, run in skipped:
        print("  %s: %s" % (name, why))
        print("      %s" % run)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
