"""Tests of tools/check_module_order.py: the order of the engine's modules
as committed, and the faults it must find in small trees of its own."""

import os
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_module_order  # noqa: E402


def make_tree(root, modules):
    """modules: name -> (DEPS text, {file name: text}). "config" goes to
    src/config, every other name to src/core/<name>."""
    for name, (deps, files) in modules.items():
        folder = os.path.join(root, "src", "config" if name == "config" else os.path.join("core", name))
        os.makedirs(folder)
        with open(os.path.join(folder, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(f"kelvara_module({name} DEPS {deps})\n" if deps else f"kelvara_module({name})\n")
        for file, text in files.items():
            with open(os.path.join(folder, file), "w", encoding="utf-8") as f:
                f.write(text)


class CommittedTreeTest(unittest.TestCase):
    def test_no_cycle_and_no_include_of_a_higher_module(self):
        self.assertEqual(check_module_order.problems(ROOT), [])

    def test_every_module_comes_after_the_modules_it_depends_on(self):
        modules = check_module_order.read_modules(ROOT)
        order = check_module_order.bottom_up(modules)
        self.assertEqual(sorted(order), sorted(modules))
        for name in order:
            for dep in modules[name][1]:
                self.assertLess(order.index(dep), order.index(name), f"{dep} before {name}")


class FaultTest(unittest.TestCase):
    CASES = [
        # (what, modules, expected faults as (module, included module))
        ("an include reached through a dependency of a dependency",
         {"base": ("", {}),
          "mid": ("kelvara_base", {"m.h": '#include "core/base/b.h"\n'}),
          "top": ("kelvara_mid", {"t.cpp": '#include "core/top/t.h"\n#include "core/base/b.h"\n'})},
         []),
        ("an include of a module the DEPS do not reach",
         {"base": ("", {}),
          "low": ("kelvara_base", {"l.cpp": '// sums\n#include <vector>\n#include "core/high/h.h"\n'}),
          "high": ("kelvara_low", {})},
         [("low", "high", "l.cpp", 3)]),
        ("a sibling that is not below",
         {"base": ("", {}),
          "left": ("kelvara_base", {}),
          "right": ("kelvara_base", {"r.h": '#  include "core/left/x.h"\n'})},
         [("right", "left", "r.h", 1)]),
        ("the config module, targets that are no module, DEPS over several lines",
         {"config": ("spdlog::spdlog", {}),
          "base": ("kelvara_config\n    kelvara_lapack PkgConfig::MPFR", {"a.cpp": '#include "config/c.h"\n'}),
          "other": ("spdlog::spdlog", {"o.cpp": '#include "config/c.h"\n#include "core/missing/m.h"\n'})},
         [("other", "config", "o.cpp", 1)]),
    ]

    def test_faults(self):
        for what, modules, expected in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, modules)
                found = [(name, target, os.path.basename(path), line)
                         for name, target, path, line in
                         check_module_order.upward_includes(check_module_order.read_modules(root))]
                self.assertEqual(found, expected)
                self.assertEqual(len(check_module_order.problems(root)), len(expected))

    def test_a_cycle_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"base": ("", {}),
                             "a": ("kelvara_base kelvara_c", {}),
                             "b": ("kelvara_a", {}),
                             "c": ("kelvara_b", {})})
            self.assertEqual(check_module_order.problems(root), ["module cycle: a -> c -> b -> a"])
            self.assertEqual(check_module_order.main(["--root", root]), 1)

    def test_a_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"base": ("", {}), "top": ("kelvara_base", {"t.h": '#include "core/base/b.h"\n'})})
            self.assertEqual(check_module_order.main(["--root", root]), 0)


if __name__ == "__main__":
    unittest.main()
