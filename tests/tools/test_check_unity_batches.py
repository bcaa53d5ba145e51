"""Tests of tools/check_unity_batches.py on small batches of its own: the
names two sources of one batch share, and the look-alikes that are not
shared names."""

import os
import pathlib
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_unity_batches  # noqa: E402


def shared_names(*sources):
    """The names check_unity_batches reports for one batch of these sources."""
    with tempfile.TemporaryDirectory() as tmp:
        build = pathlib.Path(tmp)
        unity = build / "t.dir" / "Unity" / "unity_0_cxx.cxx"
        unity.parent.mkdir(parents=True)
        lines = []
        for i, text in enumerate(sources):
            src = build / f"source_{i}.cpp"
            src.write_text(text, encoding="utf-8")
            lines.append(f'#include "{src}"')
        unity.write_text("\n".join(lines) + "\n")
        (build / "build.ninja").write_text(f"build x.o: CXX_COMPILER {unity}\n")
        return [name for _, name, _, _ in check_unity_batches.clashes(build)]


class SharedNamesTest(unittest.TestCase):
    def test_names_two_sources_define(self):
        cases = [
            ("helper functions of one unnamed namespace, other parameters",
             "namespace a {\nnamespace {\nint node(double x) {\n    return 1;\n}\n}  // namespace\n}\n",
             "namespace a {\nnamespace {\nint node(int x, int y) { return 2; }\n}\n}\n",
             ["a::(anonymous)::node"]),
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
            ("names inside comments and literals",
             "// int node(double) {}\nconst char* a = \"int node(double) {\";\n",
             "/* int node(double) {} */\nconst char* b = R\"(int node() {)\";\n"),
        ]
        for what, first, later in cases:
            with self.subTest(what):
                self.assertEqual(shared_names(first, later), [])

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


if __name__ == "__main__":
    unittest.main()
