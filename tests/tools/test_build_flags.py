"""The flags a configuration asks for are the flags its compiles carry.

Each case configures the project afresh in a folder of its own (nothing is
compiled) and reads the compiles from compile_commands.json: the build
type's flags as given, exactly one optimisation level per compile (the
flags' own, the tests' 0, the per-pass modules' 3), and no -DNDEBUG where
the defaults hold.
"""

import json
import os
import shlex
import subprocess
import tempfile
import unittest

ROOT = os.path.realpath(os.environ.get("KELVARA_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..")))
CMAKE = os.environ.get("KELVARA_CMAKE", "cmake")
CXX = os.environ.get("KELVARA_CXX", "")

# What a compile is, by the folder of its source.
KINDS = {
    "library": "src/core/base/",
    "per-pass module": "src/core/solver/",
    "test": "tests/core/base/",
}


def configure(folder, arguments):
    env = dict(os.environ, CCACHE_DISABLE="1")
    command = [CMAKE, "-S", ROOT, "-B", folder, "-DKELVARA_BUILD_GUI=OFF", "-DKELVARA_BUILD_BENCH=OFF",
               "-DKELVARA_UNITY_BUILD=OFF"]
    if CXX:
        command.append("-DCMAKE_CXX_COMPILER=" + CXX)
    done = subprocess.run(command + arguments, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    if done.returncode != 0:
        raise AssertionError("the configuration failed:\n" + done.stdout[-3000:])
    compiles = []
    with open(os.path.join(folder, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            source = os.path.relpath(entry["file"], ROOT)
            compiles.append((source, shlex.split(entry["command"])))
    return compiles


def flags_of(compiles, kind):
    """The level and the -g/-D flags of the first compile of that kind."""
    for source, words in compiles:
        if source.startswith(KINDS[kind]):
            levels = [w for w in words if w.startswith("-O")]
            debug = [w for w in words if w.startswith("-g") and w != "-gsplit-dwarf"]
            return levels, debug, "-DNDEBUG" in words
    raise AssertionError("no compile of a " + kind)


class BuildFlags(unittest.TestCase):
    def test_each_configuration_builds_the_flags_it_asks_for(self):
        stock = "-O2 -g -DNDEBUG"  # CMake's own for GCC and clang
        cases = [
            ("the default", [], {
                "library": (["-O2"], ["-g"]), "per-pass module": (["-O3"], ["-g"]), "test": (["-O0"], ["-g"])}),
            ("Debug", ["-DCMAKE_BUILD_TYPE=Debug"], {
                "library": (["-O0"], ["-g"]), "per-pass module": (["-O0"], ["-g"]), "test": (["-O0"], ["-g"])}),
            ("MinSizeRel", ["-DCMAKE_BUILD_TYPE=MinSizeRel"], {
                "library": (["-Os"], []), "per-pass module": (["-Os"], []), "test": (["-O0"], [])}),
            ("the thread checker's libraries a little optimised",
             ["-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -gz"], {
                 "library": (["-O1"], ["-gline-tables-only", "-gz"]),
                 "per-pass module": (["-O3"], ["-gline-tables-only", "-gz"]),
                 "test": (["-O0"], ["-gline-tables-only", "-gz"])}),
            ("a sanitized tree's compressed line tables",
             ["-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only -gz"], {
                 "library": (["-O0"], ["-gline-tables-only", "-gz"]),
                 "test": (["-O0"], ["-gline-tables-only", "-gz"])}),
            ("a Debug tree at -O1", ["-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g"], {
                "library": (["-O1"], ["-g"]), "per-pass module": (["-O1"], ["-g"]), "test": (["-O1"], ["-g"])}),
            ("a tree holding CMake's own flags, as configured before",
             ["-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=" + stock], {
                 "library": (["-O2"], ["-g"]), "test": (["-O0"], ["-g"])}),
        ]
        with tempfile.TemporaryDirectory() as top:
            for number, (what, arguments, expected) in enumerate(cases):
                with self.subTest(what):
                    compiles = configure(os.path.join(top, str(number)), arguments)
                    for source, words in compiles:
                        self.assertEqual(len([w for w in words if w.startswith("-O")]), 1, source)
                    for kind, (levels, debug) in expected.items():
                        self.assertEqual(flags_of(compiles, kind), (levels, debug, False), kind)


if __name__ == "__main__":
    unittest.main()
