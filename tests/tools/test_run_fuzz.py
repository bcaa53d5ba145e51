"""Tests of tests/fuzz/run_fuzz: a failing input outlives the run's
temporary folder, kept where the test run keeps its logs."""

import os
import pathlib
import stat
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
RUN_FUZZ = ROOT / "tests" / "fuzz" / "run_fuzz"

# A stand-in for a libFuzzer target: writes its one failing input where
# -artifact_prefix says and fails, or succeeds, as FAKE_FAILS says.
FAKE_TARGET = """#!/usr/bin/env bash
for a in "$@"; do
  case "$a" in -artifact_prefix=*) prefix="${a#-artifact_prefix=}" ;; esac
done
echo "$@" > "$FAKE_ARGS"
if [ "$FAKE_FAILS" = 1 ]; then
  printf 'bad\\000input\\n' > "${prefix}crash-0123abcd"
  exit 1
fi
exit 0
"""


class RunFuzz(unittest.TestCase):
    def run_fuzz(self, fails):
        folder = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        target = folder / "fake_target"
        target.write_text(FAKE_TARGET)
        target.chmod(target.stat().st_mode | stat.S_IXUSR)
        keep = folder / "logs" / "fuzz-failures" / "fake"
        env = dict(os.environ, FAKE_FAILS="1" if fails else "0", FAKE_ARGS=str(folder / "args"),
                   KELVARA_FUZZ_KEEP=str(keep))
        done = subprocess.run([str(RUN_FUZZ), str(target), "7", str(folder / "seeds")], env=env,
                              capture_output=True, text=True, check=False)
        return done, keep, (folder / "args").read_text()

    def test_a_failing_input_is_kept_and_named(self):
        done, keep, args = self.run_fuzz(fails=True)
        self.assertEqual(done.returncode, 1)
        kept = keep / "crash-0123abcd"
        self.assertEqual(kept.read_bytes(), b"bad\x00input\n")
        self.assertIn(f"failing input {kept}:", done.stdout)
        self.assertIn("-runs=7", args)

    def test_a_clean_run_keeps_nothing(self):
        done, keep, _ = self.run_fuzz(fails=False)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertFalse(keep.exists())


if __name__ == "__main__":
    unittest.main()
