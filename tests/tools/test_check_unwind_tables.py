"""Tests of tools/check_unwind_tables.py: which unwind entries it reports, on
readelf's text, and its run over a build folder holding one program."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_unwind_tables  # noqa: E402


def fde(offset, start, end):
    return f"{offset:08x} 0000000000000024 00000000 FDE cie=00000030 pc={start:016x}..{end:016x}\n"


class SharedStartsTest(unittest.TestCase):
    CASES = [
        # (entries as (start, end), the shared starts reported)
        ("an empty entry where a filled one starts", [(0x100, 0x100), (0x100, 0x1c0)], [0x100]),
        ("the empty entry listed after the filled one", [(0x100, 0x1c0), (0x100, 0x100)], [0x100]),
        ("an empty entry where nothing else starts", [(0x100, 0x100), (0x104, 0x1c0)], []),
        ("an empty entry inside a filled one", [(0x100, 0x1c0), (0x140, 0x140)], []),
        ("two filled entries only", [(0x100, 0x1c0), (0x1c0, 0x200)], []),
        ("two empty entries at one address", [(0x100, 0x100), (0x100, 0x100)], []),
    ]

    def test_cases(self):
        for name, entries, expected in self.CASES:
            with self.subTest(name):
                text = "Contents of the .eh_frame section:\n" + "".join(
                    fde(16 * i, start, end) for i, (start, end) in enumerate(entries))
                self.assertEqual(check_unwind_tables.shared_starts(text), expected)


@unittest.skipUnless(shutil.which("g++") and shutil.which("readelf"), "needs g++ and readelf")
class CompiledProgramTest(unittest.TestCase):
    # A noexcept function with nothing cold beside one whose cold part throws.
    SOURCE = r"""
#include <stdexcept>
#include <string>
#include <vector>
struct Row {
    std::vector<std::string> values;
    Row& operator=(Row&&) noexcept;
    ~Row();
};
Row& Row::operator=(Row&&) noexcept = default;
Row::~Row() = default;
int check(const std::vector<int>& v) {
    for (int x : v)
        if (x < 0) throw std::invalid_argument("negative: " + std::to_string(x));
    return static_cast<int>(v.size());
}
int main() { return check({1, 2}) == 2 ? 0 : 1; }
"""

    def build(self, *flags):
        tmp = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        (tmp / "bin").mkdir()
        src = tmp / "p.cpp"
        src.write_text(self.SOURCE)
        subprocess.run(["g++", "-std=c++20", "-O2", *flags, str(src), "-o", str(tmp / "bin" / "p")], check=True)
        return tmp

    def test_a_program_built_as_the_build_builds_passes(self):
        build = self.build("-fno-reorder-blocks-and-partition")
        result = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "check_unwind_tables.py"), str(build)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("1 files checked, 0 shared addresses", result.stdout)


if __name__ == "__main__":
    unittest.main()
