#!/usr/bin/env python3
"""Checks that every threaded test runs under ThreadSanitizer.

scripts/tsan runs the tests labelled "threads". Every test of a program of
the window (one that links kelvara_gui) or of the live pipe (one that links
kelvara_api itself) carries that label, unless tools/tsan_left_out.txt names
the program, or its suite, with the reason; elsewhere the label goes to the suites each
test folder's CMakeLists.txt names in its kelvara_test(... THREADED ...)
call. A suite whose test starts a thread itself (std::thread, std::jthread,
std::async, a latch or barrier, or the window's hand-offs queue_call and
start_pooled), in a program not run whole and not named there, would be
left out of that run without a word. This script reports each such suite
with the test and file that start the thread, and each name a THREADED list
gives that its folder's sources do not define. With --build it also reads
what the configuration made of the programs (<build>/test_programs.tsv) and
the tests CTest has, and reports each program of the window or the pipe
that neither runs whole nor is left out, each test of a program run whole
that lacks the label (or, in a suite left out, the label "tsan_left_out"),
and each line of the list without its reason or naming no such program or
suite.

  tools/check_threaded_suites.py [--root <project folder>] [--build <build folder> [--ctest <ctest>]]

Exits 1 when it finds any.
"""
import argparse
import json
import pathlib
import re
import subprocess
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


WHOLE_DEPS = ("kelvara_gui", "kelvara_api")


def threaded_lists(root):
    """The folder of each kelvara_test call below tests/, the suites it names
    THREADED, and whether its program runs whole (its DEPS name the window's
    or the pipe's library, and the list does not leave it out whole)."""
    left_out, _ = left_out_list(root)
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
            deps = []
            if "DEPS" in words:
                for word in words[words.index("DEPS") + 1:]:
                    if word.isupper():
                        break
                    deps.append(word)
            program = "test_" + words[0]
            whole = any(dep in WHOLE_DEPS for dep in deps) and left_out.get(program, {"-"}) != set()
            lists[cmake.parent] = (set(named), whole)
    return lists


def findings(root):
    """Sentences of each suite left out, and of each name no source defines;
    every suite of a program run whole is in that run."""
    root = pathlib.Path(root)
    lists = threaded_lists(root)
    found = []
    for folder, (named, whole) in sorted(lists.items()):
        defined = set()
        for src in sorted(folder.glob("*.cpp")):
            text = strip_comments(src.read_text(encoding="utf-8", errors="replace"))
            rel = src.relative_to(root).as_posix()
            for suite, test, body in test_bodies(text):
                defined.add(suite)
                if not whole and STARTS_THREADS.search(body) and suite not in named:
                    found.append(f"{rel}: {suite}.{test} starts threads, but {suite} is not THREADED in "
                                 f"{(folder / 'CMakeLists.txt').relative_to(root).as_posix()}")
                    named.add(suite)  # once a suite
        for suite in sorted(named - defined):
            found.append(f"{(folder / 'CMakeLists.txt').relative_to(root).as_posix()}: THREADED names {suite}, "
                         f"which no source of the folder defines")
    return found


LEFT_OUT = "tools/tsan_left_out.txt"


def left_out_list(root):
    """{program: suites left out (empty: the whole program)} of the list, and
    sentences of its lines without a reason."""
    programs, found = {}, []
    path = pathlib.Path(root) / LEFT_OUT
    if not path.exists():
        return programs, found
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        names, _, reason = line.partition(":")
        program, *suites = names.split()
        if not reason.strip():
            found.append(f"{LEFT_OUT}:{number}: {names.strip()} is left out without a reason")
        programs.setdefault(program, set()).update(suites)
    return programs, found


def read_programs(build):
    """(program, folder, links, runs, file, suites left out) of each row of
    <build>/test_programs.tsv."""
    rows = []
    for line in (pathlib.Path(build) / "test_programs.tsv").read_text(encoding="utf-8").splitlines():
        if line.strip():
            rows.append(tuple(line.split("\t")))
    return rows


def ctest_tests(build, ctest="ctest"):
    """(name, command, labels) of every test CTest has in the build folder."""
    out = subprocess.run([ctest, "--show-only=json-v1"], cwd=build, check=True, capture_output=True,
                         text=True).stdout
    tests = []
    for test in json.loads(out).get("tests", []):
        labels = []
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels = prop.get("value", [])
        tests.append((test["name"], test.get("command", []), labels))
    return tests


def suite_of(test):
    """The suite of a discovered test's name ([Prefix/]Suite.Test[/Param])."""
    return test.split(".", 1)[0].split("/")[-1]


def program_findings(root, rows, tests):
    """Sentences of each program of the window or the pipe that neither runs
    whole nor is left out, of each test of a program run whole without the
    label "threads", or of a suite left out without "tsan_left_out" beside
    it, and of each line of the list that names no such program or suite."""
    left_out, found = left_out_list(root)
    reaching = set()
    for program, folder, links, runs, file, *_ in rows:
        if links == "-":
            continue
        reaching.add(program)
        if runs == "whole":
            mine = [(name, labels) for name, command, labels in tests if command and command[0] == file]
            # A program not built yet has CTest's stand-in test, which fails
            # on its own.
            if not mine and any(name == f"{program}_NOT_BUILT" for name, _, _ in tests):
                continue
            if not mine:
                found.append(f"{program} ({folder}) runs whole under ThreadSanitizer, but CTest has no test of it")
            suites = left_out.get(program, set())
            for suite in sorted(suites - {suite_of(name) for name, _ in mine}):
                found.append(f"{LEFT_OUT}: {program} has no suite {suite}")
            for name, labels in mine:
                if "threads" not in labels:
                    found.append(f"{program} ({folder}) runs whole under ThreadSanitizer, but its test {name} "
                                 f"is not labelled threads")
                elif suite_of(name) in suites and "tsan_left_out" not in labels:
                    found.append(f"{program} ({folder}): the test {name} of a suite left out is not labelled "
                                 f"tsan_left_out")
        elif runs != "left out" or program not in left_out or left_out[program]:
            found.append(f"{program} ({folder}) links the {links}'s library but neither runs whole under "
                         f"ThreadSanitizer nor is named in {LEFT_OUT}")
    # A program this build leaves out (one of the window in a build without
    # it) is judged where it is built.
    built = {row[0] for row in rows}
    declared = "\n".join(cmake.read_text(encoding="utf-8") for cmake in (pathlib.Path(root) / "tests").rglob(
        "CMakeLists.txt"))
    for program in sorted(set(left_out) - reaching):
        name = program.removeprefix("test_")
        if program not in built and re.search(rf"\b(kelvara_test\(\s*{re.escape(name)}\b|{re.escape(program)}\b)",
                                              declared):
            continue
        found.append(f"{LEFT_OUT}: {program} is no test program of the window or the live pipe")
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    parser.add_argument("--build", help="a configured build folder whose programs and tests to check")
    parser.add_argument("--ctest", default="ctest", help="the ctest program that lists the build's tests")
    args = parser.parse_args(argv)
    found = findings(args.root)
    if args.build:
        found += program_findings(args.root, read_programs(args.build), ctest_tests(args.build, args.ctest))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
