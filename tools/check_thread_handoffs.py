#!/usr/bin/env python3
"""Checks that every hand-off of work between threads through Qt goes through
src/ui/threads/thread_handoff.h.

Qt from the system is not built with ThreadSanitizer: a call queued to
another thread, or a job of Qt's thread pool, is ordered by locks inside Qt
that the sanitizer cannot see, so it reports every value the work reads as a
race. The header tells the sanitizer of that ordering; a hand-off made
around it goes unseen, and a real race behind it is lost among false ones.
This script reports every use in src/ of the Qt calls that hand work to
another thread (QMetaObject::invokeMethod, QThreadPool, QtConcurrent,
QThread::create, moveToThread) outside the header, with its file and line.
A use that hands nothing to another thread is listed in ALLOWED below with
its reason.

  tools/check_thread_handoffs.py [--root <project folder>]

Exits 1 when such a use is found.
"""
import argparse
import pathlib
import re
import sys

HEADER = "src/ui/threads/thread_handoff.h"
HANDOFF = re.compile(r"\b(QMetaObject::invokeMethod|QThreadPool|QtConcurrent|QThread::create|moveToThread)\b")
# (file, call): why it hands no work to another thread.
ALLOWED = {
    ("src/ui/canvas/settle_render.cpp", "moveToThread"):
        "a scene lent to a worker belongs to no thread while it is filled and is taken back by the "
        "thread that deletes it; no work is queued",
    ("src/ui/threads/thread_handoff.cpp", "QThreadPool"):
        "makes the window's pool and waits for it as the application ends; start_pooled hands the work",
    ("src/drawing/common/drawing_threads.cpp", "QThreadPool"):
        "the jobs that start the pool's threads carry only their call's number and meet their caller "
        "through a lock of the program's own; the rest sets the pool's size and keeps its threads",
}


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def findings(root):
    """(file, line, call) of every hand-off outside the header and not allowed."""
    root = pathlib.Path(root)
    found = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        if rel == HEADER:
            continue
        text = strip_comments_and_strings(path.read_text(encoding="utf-8", errors="replace"))
        for number, line in enumerate(text.split("\n"), start=1):
            for match in HANDOFF.finditer(line):
                if (rel, match.group(1)) not in ALLOWED:
                    found.append((rel, number, match.group(1)))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    args = parser.parse_args(argv)
    found = findings(args.root)
    for rel, number, call in found:
        print(f"{rel}:{number}: {call} hands work to another thread outside {HEADER}: use its queue_call, "
              f"start_pooled or wait_for_pooled, or list the use in ALLOWED with why it hands nothing on")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
