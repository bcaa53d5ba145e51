#!/usr/bin/env python3
"""What each failed test of the last ctest run in a build reported, briefly.

ctest prints a failed test's output where the test ended, often long before
the run ends, and a CI log is often read by its last lines only. Printed
after a failed run, this repeats for each test the run failed the lines of
its output that say what failed: GoogleTest's failures with the lines that
follow them, a sanitizer's heading and summary, and how the test ended.
Given what ctest printed, the way each test failed (a timeout, a signal)
is told with its name, since the build's logs do not keep it.

Usage: failed_tests_summary.py BUILD_DIR [CTEST_OUTPUT]
"""

import re
import sys
from pathlib import Path

LINE_WIDTH = 240
LINES_PER_TEST = 14
AFTER_FAILURE = 6

MARKS = re.compile(
    r"(: Failure$|^WARNING: ThreadSanitizer|^SUMMARY: |ERROR: AddressSanitizer|ERROR: LeakSanitizer"
    r"|runtime error: |^terminate called|Segmentation fault)"
)


def sections(log_lines):
    """Each test's name, its output lines and the lines that close it."""
    name = None
    output = None
    closing = None
    for line in log_lines:
        head = re.match(r"^\d+/\d+ Test: (.+)$", line)
        if head:
            name, output, closing = head.group(1), None, None
            continue
        if name is None:
            continue
        if output is None:
            if line.startswith("Output:"):
                output = []
            continue
        if closing is None:
            if line == "<end of output>":
                closing = []
            elif not (len(output) == 0 and set(line) == {"-"}):
                output.append(line)
            continue
        if line.startswith('"') and " end time: " in line:
            yield name, output, closing
            name = None
            continue
        if line.strip():
            closing.append(line)


def telling(output):
    """The lines of a test's output that say what failed."""
    picked = []
    follow = 0
    for line in output:
        if MARKS.search(line):
            picked.append(line)
            follow = AFTER_FAILURE if line.endswith(": Failure") else 0
        elif follow > 0:
            if line.startswith("["):
                follow = 0
            else:
                picked.append(line)
                follow -= 1
    return picked if picked else output[-8:]


def ways_of_failing(printed):
    """Each failed test's way of failing, from ctest's closing list."""
    ways = {}
    listing = False
    for line in printed:
        if line.startswith("The following tests FAILED:"):
            listing = True
            continue
        if listing:
            entry = re.match(r"^\s+\d+ - (.+) \(([^()]+)\)$", line)
            if not entry:
                listing = False
                continue
            ways[entry.group(1)] = entry.group(2)
    return ways


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    temporary = Path(sys.argv[1]) / "Testing" / "Temporary"
    failed_log = temporary / "LastTestsFailed.log"
    test_log = temporary / "LastTest.log"
    if not failed_log.is_file() or not test_log.is_file():
        return 0
    failed = [line.split(":", 1)[1] for line in failed_log.read_text(errors="replace").splitlines() if ":" in line]
    if not failed:
        return 0
    ways = {}
    if len(sys.argv) == 3 and Path(sys.argv[2]).is_file():
        ways = ways_of_failing(Path(sys.argv[2]).read_text(errors="replace").splitlines())
    wanted = set(failed)
    found = {}
    for name, output, closing in sections(test_log.read_text(errors="replace").splitlines()):
        if name in wanted:
            found[name] = (output, closing)
    print()
    print("What the failed tests reported:")
    for name in failed:
        print("- " + name + (f" ({ways[name]})" if name in ways else ""))
        if name not in found:
            print("    (no output recorded)")
            continue
        output, closing = found[name]
        lines = telling(output)[:LINES_PER_TEST] + [c for c in closing if "Test time" in c or "Test Failed" in c]
        for line in lines:
            print("    " + (line if len(line) <= LINE_WIDTH else line[: LINE_WIDTH - 3] + "..."))
    return 0


if __name__ == "__main__":
    sys.exit(main())
