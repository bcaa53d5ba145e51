"""Tests of tools/check_threaded_suites.py on small trees of its own: a suite
that starts threads left out of the ThreadSanitizer run, a name that no
source defines, a program of the window or the pipe neither run whole nor
left out, and what passes."""

import os
import pathlib
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_threaded_suites  # noqa: E402

THREADED_TEST = "TEST(Pool, RunsOnFour) {\n    std::thread t([] {});\n    t.join();\n}\n"
PLAIN_TEST = "TEST(Plain, Adds) {\n    EXPECT_EQ(1 + 1, 2);\n}\n"


def found(cmake, sources):
    """The findings for a tree with tests/x holding this CMakeLists.txt and sources."""
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp) / "tests" / "x"
        folder.mkdir(parents=True)
        (folder / "CMakeLists.txt").write_text(cmake, encoding="utf-8")
        for name, text in sources.items():
            (folder / name).write_text(text, encoding="utf-8")
        return check_threaded_suites.findings(tmp)


class Findings(unittest.TestCase):
    def test_a_suite_that_starts_threads_must_be_named(self):
        got = found("kelvara_test(x DEPS a)\n", {"a.cpp": THREADED_TEST + PLAIN_TEST})
        self.assertEqual(got, ["tests/x/a.cpp: Pool.RunsOnFour starts threads, but Pool is not THREADED in "
                               "tests/x/CMakeLists.txt"])

    def test_each_way_of_starting_threads_counts(self):
        for start in ("std::jthread j([] {});", "auto f = std::async(job);", "std::latch done(2);",
                      "threads::queue_call(&w, [] {});", "threads::start_pooled([] {});"):
            with self.subTest(start=start):
                got = found("kelvara_test(x DEPS a)\n", {"a.cpp": "TEST_F(Pool, Runs) {\n    " + start + "\n}\n"})
                self.assertEqual(len(got), 1, got)

    def test_named_suites_and_threads_in_comments_or_helpers_pass(self):
        cmake = "kelvara_test(x DEPS a\n  THREADED Pool OWN_ALLOCATOR b.cpp)\n"
        sources = {
            "a.cpp": THREADED_TEST,
            "b.cpp": "void helper() { std::thread t([] {}); t.join(); }\n"
                     "TEST(Plain, Adds) {\n    // std::thread is not started here\n    EXPECT_EQ(2, 2);\n}\n",
        }
        self.assertEqual(found(cmake, sources), [])

    def test_a_named_suite_no_source_defines_is_reported(self):
        got = found("kelvara_test(x DEPS a THREADED Pool Gone)\n", {"a.cpp": THREADED_TEST})
        self.assertEqual(got, ["tests/x/CMakeLists.txt: THREADED names Gone, which no source of the folder defines"])

    def test_a_program_of_the_window_or_pipe_needs_no_suite_named_unless_left_out_whole(self):
        for deps in ("kelvara_gui Qt6::Test", "kelvara_api"):
            with self.subTest(deps=deps):
                got = found(f"kelvara_test(x DEPS {deps} THREADED Gone)\n", {"a.cpp": THREADED_TEST})
                self.assertEqual(got, ["tests/x/CMakeLists.txt: THREADED names Gone, which no source of the folder "
                                       "defines"])
        with tempfile.TemporaryDirectory() as tmp:
            folder = pathlib.Path(tmp) / "tests" / "x"
            folder.mkdir(parents=True)
            (folder / "CMakeLists.txt").write_text("kelvara_test(x DEPS kelvara_gui)\n", encoding="utf-8")
            (folder / "a.cpp").write_text(THREADED_TEST, encoding="utf-8")
            (pathlib.Path(tmp) / "tools").mkdir()
            (pathlib.Path(tmp) / check_threaded_suites.LEFT_OUT).write_text("test_x: a display\n", encoding="utf-8")
            self.assertEqual(len(check_threaded_suites.findings(tmp)), 1)


def program_found(left_out, rows, tests, cmake=""):
    """The program findings for a tree whose list of programs left out holds
    left_out and whose tests/CMakeLists.txt is cmake."""
    with tempfile.TemporaryDirectory() as tmp:
        (pathlib.Path(tmp) / "tools").mkdir()
        (pathlib.Path(tmp) / "tests").mkdir()
        (pathlib.Path(tmp) / "tests" / "CMakeLists.txt").write_text(cmake, encoding="utf-8")
        (pathlib.Path(tmp) / check_threaded_suites.LEFT_OUT).write_text(left_out, encoding="utf-8")
        return check_threaded_suites.program_findings(tmp, rows, tests)


WINDOW = ("test_w", "tests/w", "window", "whole", "/b/tests/w/test_w", "-")
PIPE = ("test_p", "tests/p", "pipe", "-", "/b/tests/p/test_p", "-")
PIPE_LEFT_OUT = ("test_p", "tests/p", "pipe", "left out", "/b/tests/p/test_p", "-")
ENGINE = ("test_e", "tests/e", "-", "suites", "/b/tests/e/test_e", "-")
LABELLED = [("W.One", ["/b/tests/w/test_w", "--gtest_filter=W.One"], ["threads"]),
            ("E.One", ["/b/tests/e/test_e"], [])]


class ProgramFindings(unittest.TestCase):
    def test_a_program_of_the_window_or_pipe_in_neither_is_reported(self):
        self.assertEqual(program_found("# none\n", [WINDOW, PIPE, ENGINE], LABELLED),
                         ["test_p (tests/p) links the pipe's library but neither runs whole under "
                          "ThreadSanitizer nor is named in tools/tsan_left_out.txt"])

    def test_a_program_left_out_with_its_reason_passes(self):
        self.assertEqual(program_found("test_p: needs a display\n", [WINDOW, PIPE_LEFT_OUT, ENGINE], LABELLED), [])

    def test_a_program_whose_suites_alone_are_left_out_is_not_left_out(self):
        self.assertEqual(program_found("test_p P: starts a child\n", [WINDOW, PIPE, ENGINE], LABELLED),
                         ["test_p (tests/p) links the pipe's library but neither runs whole under "
                          "ThreadSanitizer nor is named in tools/tsan_left_out.txt"])

    def test_the_tests_of_a_suite_left_out_carry_the_label_that_leaves_them_out(self):
        child = ["/b/tests/w/test_w", "--gtest_filter=Each/Child.Starts/0"]
        left_out = "test_p: needs a display\ntest_w Child Gone: starts a child\n"
        self.assertEqual(program_found(left_out, [WINDOW, PIPE_LEFT_OUT],
                                       LABELLED + [("Each/Child.Starts/0", child, ["threads", "tsan_left_out"])]),
                         ["tools/tsan_left_out.txt: test_w has no suite Gone"])
        self.assertEqual(program_found(left_out, [WINDOW, PIPE_LEFT_OUT],
                                       LABELLED + [("Each/Child.Starts/0", child, ["threads"])]),
                         ["tools/tsan_left_out.txt: test_w has no suite Gone",
                          "test_w (tests/w): the test Each/Child.Starts/0 of a suite left out is not labelled "
                          "tsan_left_out"])

    def test_the_list_names_programs_of_the_window_or_pipe_each_with_a_reason(self):
        got = program_found("test_p:\ntest_e: runs no window\ntest_gone: removed\n",
                            [WINDOW, PIPE_LEFT_OUT, ENGINE], LABELLED)
        self.assertEqual(got, ["tools/tsan_left_out.txt:1: test_p is left out without a reason",
                               "tools/tsan_left_out.txt: test_e is no test program of the window or the live pipe",
                               "tools/tsan_left_out.txt: test_gone is no test program of the window or the live "
                               "pipe"])

    def test_a_program_this_build_leaves_out_is_judged_where_it_is_built(self):
        cmake = "kelvara_test(gui DEPS kelvara_gui)\nkelvara_desktop_test(test_screen TEST S SCRIPT s.sh)\n"
        self.assertEqual(program_found("test_gui: a display\ntest_screen: a display\ntest_gone: removed\n",
                                       [ENGINE], LABELLED, cmake),
                         ["tools/tsan_left_out.txt: test_gone is no test program of the window or the live pipe"])

    def test_each_test_of_a_program_run_whole_carries_the_label(self):
        tests = LABELLED + [("W.Two", ["/b/tests/w/test_w", "--gtest_filter=W.Two"], ["other"])]
        self.assertEqual(program_found("test_p: needs a display\n", [WINDOW, PIPE_LEFT_OUT], tests),
                         ["test_w (tests/w) runs whole under ThreadSanitizer, but its test W.Two is not "
                          "labelled threads"])
        self.assertEqual(program_found("test_p: needs a display\n", [WINDOW, PIPE_LEFT_OUT], LABELLED[1:]),
                         ["test_w (tests/w) runs whole under ThreadSanitizer, but CTest has no test of it"])


if __name__ == "__main__":
    unittest.main()
