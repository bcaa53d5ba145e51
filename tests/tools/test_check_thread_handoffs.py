"""Tests of tools/check_thread_handoffs.py on small trees of its own: the
hand-offs it reports, and what it passes over."""

import os
import pathlib
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_thread_handoffs  # noqa: E402


def found(files):
    """The (file, line, call) findings for a tree holding these sources."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in files.items():
            path = root / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return check_thread_handoffs.findings(root)


class Findings(unittest.TestCase):
    def test_each_kind_of_hand_off_is_reported_with_its_line(self):
        cases = [
            ("QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);", "QMetaObject::invokeMethod"),
            ("QThreadPool::globalInstance()->start(job);", "QThreadPool"),
            ("auto f = QtConcurrent::run(job);", "QtConcurrent"),
            ("QThread* t = QThread::create(job);", "QThread::create"),
            ("worker->moveToThread(thread);", "moveToThread"),
        ]
        for code, call in cases:
            with self.subTest(call=call):
                self.assertEqual(found({"src/ui/x/a.cpp": "// a\n" + code + "\n"}), [("src/ui/x/a.cpp", 2, call)])

    def test_the_header_comments_strings_and_other_files_are_passed_over(self):
        self.assertEqual(found({
            "src/ui/threads/thread_handoff.h": "QThreadPool::globalInstance()->start(job);\n",
            "src/ui/x/b.cpp": "// QThreadPool is not used here\n/* QtConcurrent */\nauto s = \"moveToThread\";\n",
            "src/ui/x/notes.txt": "QThreadPool\n",
        }), [])

    def test_an_allowed_use_is_passed_over_in_its_file_only(self):
        code = "scene->moveToThread(nullptr);\n"
        self.assertEqual(found({"src/ui/canvas/settle_render.cpp": code}), [])
        self.assertEqual(found({"src/ui/canvas/other.cpp": code}), [("src/ui/canvas/other.cpp", 1, "moveToThread")])


if __name__ == "__main__":
    unittest.main()
