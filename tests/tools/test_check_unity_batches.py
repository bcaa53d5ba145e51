"""Tests of tools/check_unity_batches.py on small batches of its own: the
names two sources of one batch share, and the look-alikes that are not
shared names."""

import contextlib
import os
import pathlib
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_unity_batches  # noqa: E402


@contextlib.contextmanager
def one_batch(*sources, batch="unity_0_cxx.cxx"):
    """A build folder of one batch of these sources, for its life."""
    with tempfile.TemporaryDirectory() as tmp:
        build = pathlib.Path(tmp)
        unity = build / "t.dir" / "Unity" / batch
        unity.parent.mkdir(parents=True)
        lines = []
        for i, text in enumerate(sources):
            src = build / f"source_{i}.cpp"
            src.write_text(text, encoding="utf-8")
            lines.append(f'#include "{src}"')
        unity.write_text("\n".join(lines) + "\n")
        (build / "build.ninja").write_text(f"build x.o: CXX_COMPILER {unity}\n")
        yield build


def shared_names(*sources, batch="unity_0_cxx.cxx"):
    """The names check_unity_batches reports for one batch of these sources."""
    with one_batch(*sources, batch=batch) as build:
        return [name for _, name, _, _ in check_unity_batches.clashes(build)]


class SharedNamesTest(unittest.TestCase):
    def test_names_two_sources_define(self):
        cases = [
            ("helper functions of one unnamed namespace, other parameters",
             "namespace a {\nnamespace {\nint node(double x) {\n    return 1;\n}\n}  // namespace\n}\n",
             "namespace a {\nnamespace {\nint node(int x, int y) { return 2; }\n}\n}\n",
             ["a::(anonymous)::node"]),
            ("one-letter helpers",
             "namespace {\nint J(int x) { return x; }\n}\n",
             "namespace {\nint J(const char* s) { return 0; }\n}\n",
             ["(anonymous)::J"]),
            ("constants",
             "namespace {\nconstexpr double PI = 3.14;\n}\n",
             "namespace {\nconst double PI{3.14159};\n}\n",
             ["(anonymous)::PI"]),
            ("types",
             "namespace t {\nstruct Direction {\n    double pu;\n};\n}\n",
             "namespace t {\nstruct Direction\n{\n    double plateau;\n};\n}\n",
             ["t::Direction"]),
            ("a using-declaration beside a definition",
             "namespace t {\nusing other::num;\n}\n",
             "namespace t {\ndouble num(int i) { return i; }\n}\n",
             ["t::num"]),
            ("using-declarations of two entities",
             "namespace t {\nusing curve_test::num;\n}\n",
             "namespace t {\nusing other_test::num;\n}\n",
             ["t::num"]),
        ]
        for what, first, later, expected in cases:
            with self.subTest(what):
                self.assertEqual(shared_names(first, later), expected)

    def test_look_alikes_that_are_not_shared(self):
        cases = [
            ("one name in two named namespaces",
             "namespace a {\nint f() { return 1; }\n}\n", "namespace b {\nint f() { return 2; }\n}\n"),
            ("one using-declaration twice",
             "namespace t {\nusing core::Value;\n}\n", "namespace t {\nusing core::Value;\n}\n"),
            ("declarations without a body",
             "namespace t {\nint f(int);\nstruct S;\n}\n", "namespace t {\nint f(int);\nstruct S;\n}\n"),
            ("locals and members inside functions and classes",
             "namespace t {\nint f() {\n    const double scale = 2;\n    return g(scale);\n}\n}\n",
             "namespace t {\nstruct S {\n    int g(int x) { return x; }\n    const double scale = 1;\n};\n}\n"),
            ("constructor initialisers and member definitions",
             "namespace t {\nA::A()\n    : Base(\n          spec(\"a\")) {}\n}\n",
             "namespace t {\nB::B()\n    : Base(\n          spec(\"b\")) {}\nint B::size() const { return 0; }\n}\n"),
            ("a constructor's initialisers on its own line",
             "namespace t {\nA::A(QWidget* parent) : QWidget(parent) {}\n}\n",
             "namespace t {\nB::B(QWidget* parent) : QWidget(parent) {\n}\n}\n"),
            ("variables whose braced initialisers call a constructor",
             "namespace t {\nSwitch<Text> A{\"a\", Text(\"x\")};\n}\n",
             "namespace t {\nSwitch<Text> B{\"b\", Text(\"y\")};\n}\n"),
            ("names inside comments and literals",
             "// int node(double) {}\nconst char* a = \"int node(double) {\";\n",
             "/* int node(double) {} */\nconst char* b = R\"(int node() {)\";\n"),
        ]
        for what, first, later in cases:
            with self.subTest(what):
                self.assertEqual(shared_names(first, later), [])

    def test_a_batch_named_after_its_folder_is_read(self):
        helper = "namespace {\nint node() { return 0; }\n}\n"
        self.assertEqual(shared_names(helper, helper, batch="unity_src_ui_dialogs_options_1_cxx.cxx"),
                         ["(anonymous)::node"])

    def test_the_listed_batches_are_read_in_a_build_without_batches(self):
        with tempfile.TemporaryDirectory() as tmp:
            build = pathlib.Path(tmp)
            for name in ("s0", "s1", "s2"):
                (build / f"{name}.cpp").write_text("namespace {\nint f() { return 0; }\n}\n")
            (build / "unity_batches.txt").write_text(
                f"t/src_a_0\t{build}/s0.cpp\nt/src_a_0\t{build}/s1.cpp\nt/src_b_0\t{build}/s2.cpp\n")
            found = check_unity_batches.clashes(build)
            self.assertEqual([(str(b), n, f.name, l.name) for b, n, f, l in found],
                             [("t/src_a_0", "(anonymous)::f", "s0.cpp", "s1.cpp")])

    def test_a_batch_of_an_earlier_configuration_is_not_read(self):
        with tempfile.TemporaryDirectory() as tmp:
            build = pathlib.Path(tmp)
            unity = build / "Unity" / "unity_3_cxx.cxx"
            unity.parent.mkdir()
            for i in range(2):
                (build / f"s{i}.cpp").write_text("namespace {\nint f() { return 0; }\n}\n")
            unity.write_text(f'#include "{build}/s0.cpp"\n#include "{build}/s1.cpp"\n')
            (build / "build.ninja").write_text("# names no batch\n")
            self.assertEqual(check_unity_batches.clashes(build), [])


def shadowed_names(*sources):
    """The names check_unity_batches reports as found first by a later source
    of one batch of these sources."""
    with one_batch(*sources) as build:
        return [name for _, name, _, _ in check_unity_batches.shadows(build, build)]


class ShadowedNamesTest(unittest.TestCase):
    def test_a_name_an_earlier_source_declares_first(self):
        cases = [
            ("an alias in an unnamed namespace before a source meaning the folder's own",
             "namespace a {\nnamespace {\nnamespace kit = other_kit;\n}\n}\n",
             "namespace a::kit {\nint f();\n}\nnamespace a {\nnamespace {\nint g() { return kit::f(); }\n}\n}\n",
             ["shadow:a::(anonymous)::kit"]),
            ("a nested namespace before a source meaning an outer one",
             "namespace a::dialogs::test {\nint h();\n}\n",
             "namespace a::test {\nint f();\n}\nnamespace a::dialogs {\nint g() { return test::f(); }\n}\n",
             ["shadow:a::dialogs::test"]),
        ]
        for what, first, later, expected in cases:
            with self.subTest(what):
                self.assertEqual(shadowed_names(first, later), expected)

    def test_names_that_find_what_they_mean(self):
        cases = [
            ("the same alias in both",
             "namespace a {\nnamespace {\nnamespace mc = moment_curvature;\n}\n}\n",
             "namespace a {\nnamespace {\nnamespace mc = core::moment_curvature;\nint g() { return mc::f(); }\n}\n}\n"),
            ("an inner namespace of the later source's own",
             "namespace a::test {\nint h();\n}\n",
             "namespace a::panels::test {\nint f();\n}\nnamespace a::panels {\nint g() { return test::f(); }\n}\n"),
            ("a fully qualified name",
             "namespace a {\nnamespace {\nnamespace kit = other_kit;\n}\n}\n",
             "namespace a::kit {\nint f();\n}\nnamespace a {\nnamespace {\nint g() { return a::kit::f(); }\n}\n}\n"),
        ]
        for what, first, later in cases:
            with self.subTest(what):
                self.assertEqual(shadowed_names(first, later), [])


if __name__ == "__main__":
    unittest.main()
