#!/usr/bin/env python3
"""Checks that every commit's subject is at most 72 characters long.

A subject is what `git log --oneline` shows: the message's first paragraph,
its lines joined by blanks, counted in characters (not bytes). Longer ones
are cut or wrapped by the tools that show them (log views, mail, review
pages), so their ends go unread.

  tools/check_commit_subjects.py [--root <checkout>] [--base <commit>]
  tools/check_commit_subjects.py --message <file>

The first form checks the commits of HEAD that BASE does not hold. BASE
defaults to RULE_BASE below: the history up to it keeps the subjects it
was written with, as published history is never rewritten. A commit after
it that stands anyway (merged before it was seen) is listed in
KNOWN_LONG with why. Without a git checkout, or where BASE is not in the
repository (a shallow clone), it says it cannot judge and exits 77.

The second form checks one message file, as git's commit-msg hook hands it
(comment lines, those starting with '#', left out), so that a subject is
refused before the commit is made; tools/README.md says how to install it.

Exits 1 when a subject is longer.
"""
import argparse
import pathlib
import subprocess
import sys

LIMIT = 72
# The last commit whose history keeps its over-long subjects.
RULE_BASE = "724fa1c67fddf4c8b77af03f7c43ee36c09ab5b3"
# Commits after RULE_BASE whose subject stands though it is longer, each
# with why: {full hash: reason}. Today none.
KNOWN_LONG = {}
CANNOT_JUDGE = 77


def subject_of_message(text):
    """The subject of a commit message as git forms it: the first paragraph
    after leading blank lines, its lines stripped and joined by blanks;
    lines starting with '#' are comments git drops."""
    lines = [line.rstrip() for line in text.split("\n") if not line.startswith("#")]
    while lines and not lines[0].strip():
        lines.pop(0)
    paragraph = []
    for line in lines:
        if not line.strip():
            break
        paragraph.append(line.strip())
    return " ".join(paragraph)


def too_long(subject):
    return len(subject) > LIMIT


def problem(name, subject):
    return f"{name}: the subject has {len(subject)} characters, more than {LIMIT}: {subject}"


def git(root, *args):
    return subprocess.run(["git", "-C", str(root), *args], capture_output=True, text=True, encoding="utf-8",
                          errors="replace")


def commit_problems(root, base):
    """The faults of the commits of HEAD that base does not hold, or None
    with the reason where they cannot be judged."""
    try:
        inside = git(root, "rev-parse", "--is-inside-work-tree")
    except FileNotFoundError:
        return None, "git is not installed"
    if inside.returncode != 0 or inside.stdout.strip() != "true":
        said = inside.stderr.strip().split("\n")[0]
        return None, f"git reads no checkout at {root}" + (f" ({said})" if said else "")
    if git(root, "cat-file", "-e", f"{base}^{{commit}}").returncode != 0:
        return None, f"the base {base} is not in this repository (a shallow clone?)"
    listed = git(root, "log", "--format=%H%x00%s%x00", f"{base}..HEAD")
    if listed.returncode != 0:
        return None, listed.stderr.strip() or "git log failed"
    fields = listed.stdout.split("\x00")
    faults = []
    for i in range(0, len(fields) - 1, 2):
        commit, subject = fields[i].strip(), fields[i + 1]
        if too_long(subject) and commit not in KNOWN_LONG:
            faults.append(problem(commit[:12], subject))
    return faults, None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parent.parent))
    parser.add_argument("--base", default=RULE_BASE)
    parser.add_argument("--message", help="a commit message file, as the commit-msg hook is given")
    args = parser.parse_args(argv)
    if args.message:
        with open(args.message, encoding="utf-8", errors="replace") as f:
            subject = subject_of_message(f.read())
        if too_long(subject):
            print(problem("commit message", subject), file=sys.stderr)
            return 1
        return 0
    faults, why_not = commit_problems(args.root, args.base)
    if faults is None:
        print(f"The commit subjects were not judged: {why_not}.")
        return CANNOT_JUDGE
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
