"""Tests of tools/failed_tests_summary.py: what it tells of each failed test
from a build's ctest logs."""

import contextlib
import io
import os
import pathlib
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import failed_tests_summary  # noqa: E402


def section(number, name, output, status="Failed"):
    return (
        f"{number}/3 Testing: {name}\n{number}/3 Test: {name}\nCommand: \"prog\"\nDirectory: /x\n"
        f'"{name}" start time: Jan 02 22:49 UTC\nOutput:\n{"-" * 58}\n{output}<end of output>\n'
        f"Test time =   1.77 sec\n{'-' * 58}\nTest {status}.\n"
        f'"{name}" end time: Jan 02 22:49 UTC\n"{name}" time elapsed: 00:00:01\n{"-" * 58}\n\n'
    )


ASSERTION = (
    "[ RUN      ] Files.Left\n"
    "/work/t.cpp:283: Failure\n"
    "Expected equality of these values:\n"
    "  files()\n"
    '    Which is: { "gate", "held-worker" }\n'
    '  (std::vector<std::string>{"held-worker"})\n'
    '    Which is: { "held-worker" }\n'
    "[  FAILED  ] Files.Left (5 ms)\n"
)
RACE = (
    "[ RUN      ] Threads.Race\n"
    "==================\n"
    "WARNING: ThreadSanitizer: data race (pid=880)\n"
    "  Write of size 8 at 0x7b0c00043410 by thread T6:\n"
    "    #0 realloc <null> " + "x" * 400 + "\n"
    "SUMMARY: ThreadSanitizer: data race (test_ui+0x79aa13) in realloc\n"
    "==================\n"
)
QUIET = "".join(f"line {k}\n" for k in range(20))


class SummaryTest(unittest.TestCase):
    def summary(self, log, failed, printed=None):
        with tempfile.TemporaryDirectory() as build:
            temporary = pathlib.Path(build) / "Testing" / "Temporary"
            temporary.mkdir(parents=True)
            if log is not None:
                (temporary / "LastTest.log").write_text("Start testing: Jan 02 22:49 UTC\n" + "-" * 58 + "\n" + log)
            if failed is not None:
                (temporary / "LastTestsFailed.log").write_text("".join(f"{k + 1}:{n}\n" for k, n in enumerate(failed)))
            out = io.StringIO()
            saved = sys.argv
            sys.argv = ["failed_tests_summary.py", build]
            if printed is not None:
                (pathlib.Path(build) / "printed.txt").write_text(printed)
                sys.argv.append(str(pathlib.Path(build) / "printed.txt"))
            try:
                with contextlib.redirect_stdout(out):
                    status = failed_tests_summary.main()
            finally:
                sys.argv = saved
            self.assertEqual(status, 0)
            return out.getvalue()

    def test_each_failed_test_says_what_failed_and_a_passed_one_is_not_told(self):
        log = (
            section(1, "Files.Left", ASSERTION)
            + section(2, "Quiet.Pass", "[ RUN      ] Quiet.Pass\n", "Passed")
            + section(3, "Threads.Race", RACE)
        )
        text = self.summary(log, ["Files.Left", "Threads.Race"])
        self.assertNotIn("Quiet.Pass", text)
        lines = text.splitlines()
        files = lines.index("- Files.Left")
        race = lines.index("- Threads.Race")
        self.assertLess(files, race)
        told = "\n".join(lines[files:race])
        self.assertIn("/work/t.cpp:283: Failure", told)
        self.assertIn('    Which is: { "held-worker" }', told)
        self.assertNotIn("[  FAILED  ]", told)
        self.assertIn("Test Failed.", told)
        told = "\n".join(lines[race:])
        self.assertIn("WARNING: ThreadSanitizer: data race", told)
        self.assertIn("SUMMARY: ThreadSanitizer: data race", told)
        self.assertNotIn("Write of size 8", told)
        self.assertTrue(all(len(line) <= failed_tests_summary.LINE_WIDTH + 4 for line in lines))

    def test_output_without_a_known_mark_is_told_by_its_last_lines(self):
        text = self.summary(section(1, "Quiet.Fail", QUIET), ["Quiet.Fail"])
        self.assertIn("line 19", text)
        self.assertIn("line 12", text)
        self.assertNotIn("line 11", text)

    def test_the_way_a_test_failed_is_told_from_what_ctest_printed(self):
        printed = (
            "Total Test time (real) = 157.33 sec\n\nThe following tests did not run:\n"
            "\t2022 - Skipped.One (Skipped)\n\nThe following tests FAILED:\n"
            "\t   1 - Slow.One (Timeout)\n\t3424 - Param/Case.Name/1  # GetParam() = 1 (SEGFAULT)\n"
            "Errors while running CTest\n"
        )
        log = section(1, "Slow.One", QUIET) + section(2, "Param/Case.Name/1  # GetParam() = 1", QUIET)
        text = self.summary(log, ["Slow.One", "Param/Case.Name/1  # GetParam() = 1"], printed)
        self.assertIn("- Slow.One (Timeout)\n", text)
        self.assertIn("- Param/Case.Name/1  # GetParam() = 1 (SEGFAULT)\n", text)
        self.assertNotIn("Skipped", text)

    def test_a_failed_test_with_no_recorded_output_is_still_named(self):
        text = self.summary(section(1, "Other.One", QUIET), ["Missing.One"])
        self.assertIn("- Missing.One\n    (no output recorded)", text)

    def test_nothing_is_told_without_failures_or_logs(self):
        for log, failed in ((None, None), (section(1, "A.B", QUIET, "Passed"), None), (None, ["A.B"])):
            self.assertEqual(self.summary(log, failed), "")


if __name__ == "__main__":
    unittest.main()
