#!/usr/bin/env python3
"""Checks that every test suite that starts threads runs under ThreadSanitizer.

scripts/tsan runs the tests labelled "threads", which are the suites each
test folder's CMakeLists.txt names in its kelvara_test(... THREADED ...)
call. A suite whose test starts a thread itself (std::thread, std::jthread,
std::async, a latch or barrier, or the window's hand-offs queue_call and
start_pooled) and is not named there would be left out of that run without
a word. This script reports each such suite with the test and file that
start the thread, and each name a THREADED list gives that its folder's
sources do not define.

  tools/check_threaded_suites.py [--root <project folder>]

Exits 1 when it finds either.
"""
import argparse
import pathlib
import re
import sys

STARTS_THREADS = re.compile(
    r"std::thread\b|std::jthread\b|std::async\b|std::latch\b|std::barrier\b|\bqueue_call\b|\bstart_pooled\b")
TEST_HEAD = re.compile(r"^[ \t]*(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*\{", re.M)
CALL = re.compile(r"kelvara_test\(([^)]*)\)", re.S)


def strip_comments(text):
    """The text without // and /* */ comments, lines kept."""
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def test_bodies(text):
    """(suite, test, body) of every test of a source."""
    for head in TEST_HEAD.finditer(text):
        i, depth = head.end(), 1
        while i < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        yield head.group(1), head.group(2), text[head.end():i]


def threaded_lists(root):
    """The folder of each kelvara_test call below tests/ and the suites it names THREADED."""
    lists = {}
    for cmake in sorted((root / "tests").rglob("CMakeLists.txt")):
        for call in CALL.finditer(strip_comments(cmake.read_text(encoding="utf-8"))):
            words = call.group(1).split()
            named = []
            if "THREADED" in words:
                for word in words[words.index("THREADED") + 1:]:
                    if word.isupper():
                        break
                    named.append(word)
            lists[cmake.parent] = set(named)
    return lists


def findings(root):
    """Sentences of each suite left out, and of each name no source defines."""
    root = pathlib.Path(root)
    lists = threaded_lists(root)
    found = []
    for folder, named in sorted(lists.items()):
        defined = set()
        for src in sorted(folder.glob("*.cpp")):
            text = strip_comments(src.read_text(encoding="utf-8", errors="replace"))
            rel = src.relative_to(root).as_posix()
            for suite, test, body in test_bodies(text):
                defined.add(suite)
                if STARTS_THREADS.search(body) and suite not in named:
                    found.append(f"{rel}: {suite}.{test} starts threads, but {suite} is not THREADED in "
                                 f"{(folder / 'CMakeLists.txt').relative_to(root).as_posix()}")
                    named.add(suite)  # once a suite
        for suite in sorted(named - defined):
            found.append(f"{(folder / 'CMakeLists.txt').relative_to(root).as_posix()}: THREADED names {suite}, "
                         f"which no source of the folder defines")
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    args = parser.parse_args(argv)
    found = findings(args.root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
