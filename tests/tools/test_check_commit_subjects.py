"""Tests of tools/check_commit_subjects.py: the subjects it counts as git
forms them, and the commits it judges in repositories of its own."""

import os
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_commit_subjects  # noqa: E402

AT_LIMIT = "A" * 71 + "."
PAST_LIMIT = "A" * 72 + "."


def git(repo, *args):
    env = dict(os.environ, GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1", LC_ALL="C")
    done = subprocess.run(["git", "-C", repo, "-c", "user.name=T", "-c", "user.email=t@example.org",
                           "-c", "init.defaultBranch=main", *args],
                          capture_output=True, text=True, env=env, check=True)
    return done.stdout.strip()


def commit(repo, message):
    path = os.path.join(repo, ".message")
    with open(path, "w", encoding="utf-8") as f:
        f.write(message)
    git(repo, "commit", "--allow-empty", "-q", "-F", path)
    os.remove(path)
    return git(repo, "rev-parse", "HEAD")


def judged(repo, base):
    with mock.patch("sys.stdout") as out:
        status = check_commit_subjects.main(["--root", repo, "--base", base])
    printed = "".join(call.args[0] + "\n" for call in out.write.call_args_list if call.args[0] != "\n")
    return status, printed


class MessageTest(unittest.TestCase):
    CASES = [
        ("a subject of 72 characters", AT_LIMIT + "\n\nThe body may be as long as it likes " + "x" * 100 + "\n", 0),
        ("a subject of 73 characters", PAST_LIMIT + "\n", 1),
        ("a first paragraph of two lines, joined as git joins them", "A" * 40 + "\n" + "B" * 40 + "\n\nBody\n", 1),
        ("comment lines and leading blank lines left out", "# Please enter\n\n\n" + AT_LIMIT + "\n# " + "x" * 90, 0),
        ("characters counted, not bytes", "\u00e9" * 72 + "\n", 0),
        ("73 characters beyond ASCII", "\u2013" * 73 + "\n", 1),
    ]

    def test_a_message_file_is_judged_by_its_subject(self):
        with tempfile.TemporaryDirectory() as tmp:
            for label, message, status in self.CASES:
                with self.subTest(label):
                    path = os.path.join(tmp, "COMMIT_EDITMSG")
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(message)
                    with mock.patch("sys.stderr") as err:
                        self.assertEqual(check_commit_subjects.main(["--message", path]), status)
                    said = "".join(call.args[0] for call in err.write.call_args_list)
                    self.assertEqual(f"more than {check_commit_subjects.LIMIT}" in said, status == 1, said)


class HistoryTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.repo = self.tmp.name
        git(self.repo, "init", "-q")
        commit(self.repo, PAST_LIMIT + " before the rule\n")
        self.side_root = git(self.repo, "rev-parse", "HEAD")
        self.base = commit(self.repo, "The base\n")

    def tearDown(self):
        self.tmp.cleanup()

    def test_the_history_up_to_the_base_keeps_its_subjects(self):
        commit(self.repo, AT_LIMIT + "\n")
        self.assertEqual(judged(self.repo, self.base), (0, ""))

    def test_a_longer_subject_after_the_base_is_named(self):
        long_one = commit(self.repo, PAST_LIMIT + "\n\nBody\n")
        commit(self.repo, "Short\n")
        status, printed = judged(self.repo, self.base)
        self.assertEqual(status, 1)
        self.assertEqual(printed, f"{long_one[:12]}: the subject has 73 characters, more than 72: {PAST_LIMIT}\n")

    def test_a_branch_begun_before_the_base_and_merged_after_it_is_judged_too(self):
        git(self.repo, "checkout", "-q", "-b", "side", self.side_root)
        long_one = commit(self.repo, PAST_LIMIT + " on a side branch\n")
        git(self.repo, "checkout", "-q", "main")
        git(self.repo, "merge", "-q", "--no-ff", "-m", "Merge the side branch", "side")
        status, printed = judged(self.repo, self.base)
        self.assertEqual(status, 1)
        self.assertTrue(printed.startswith(long_one[:12] + ":"), printed)

    def test_a_known_long_subject_stands(self):
        long_one = commit(self.repo, PAST_LIMIT + "\n")
        with mock.patch.dict(check_commit_subjects.KNOWN_LONG, {long_one: "merged before it was seen"}):
            self.assertEqual(judged(self.repo, self.base), (0, ""))

    def test_without_the_base_or_a_checkout_it_says_it_cannot_judge(self):
        with tempfile.TemporaryDirectory() as elsewhere:
            for label, root, base in [("a base the repository lacks", self.repo, "1" * 40),
                                      ("a folder that is no checkout", elsewhere, self.base)]:
                with self.subTest(label):
                    status, printed = judged(root, base)
                    self.assertEqual(status, check_commit_subjects.CANNOT_JUDGE)
                    self.assertTrue(printed.startswith("The commit subjects were not judged: "), printed)


if __name__ == "__main__":
    unittest.main()
