"""Tests of tools/check_threaded_suites.py on small trees of its own: a suite
that starts threads left out of the ThreadSanitizer run, a name that no
source defines, and what passes."""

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


if __name__ == "__main__":
    unittest.main()
