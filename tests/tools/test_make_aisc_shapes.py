"""Tests of tools/make_aisc_shapes.py and of the table it made,
resources/aisc_shapes.csv."""

import csv
import filecmp
import os
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import make_aisc_shapes  # noqa: E402

EXCERPT = os.path.join(ROOT, "tests", "data", "steel_shapes", "aisc_database_excerpt.csv")
TABLE = os.path.join(ROOT, "resources", "aisc_shapes.csv")

HEADER = ("edi,label,family,A,d,bf,tf,tw,Ix,Iy,t,"
          "A_si,d_si,bf_si,tf_si,tw_si,Ix_si,Iy_si,t_si")
FAMILIES = ["W", "M", "S", "HP", "Pipe", "C", "MC", "WT", "MT", "ST", "L", "2L", "HSS", "HSS Round"]


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


class ConverterTest(unittest.TestCase):
    """Rows of the published database, converted one rule at a time."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = os.path.join(cls.tmp.name, "aisc_shapes.csv")
        cls.count = make_aisc_shapes.convert(EXCERPT, out)
        with open(out, encoding="utf-8", newline="") as f:
            cls.text = f.read()
        cls.rows = {r["edi"]: r for r in read_rows(out)}
        cls.order = [r["edi"] for r in read_rows(out)]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def pick(self, name, *keys):
        return [self.rows[name][k] for k in keys]

    def test_columns_and_line_ends(self):
        self.assertEqual(self.text.split("\n", 1)[0], HEADER)
        self.assertNotIn("\r", self.text)

    def test_empty_rows_dropped_and_order_kept(self):
        self.assertEqual(self.count, 10)
        self.assertEqual(self.order, ["W14X90", "S24X80", "C10X30", "L8X8X1-1/8", "L6X4X1/2", "WT7X45",
                                      "2L8X6X1X3/4SLBB", "HSS10X6X.500", "HSS20X.500", "Pipe6SCH40"])

    def test_family_codes(self):
        cases = {"W14X90": "W", "L6X4X1/2": "L", "2L8X6X1X3/4SLBB": "2L", "HSS10X6X.500": "HSS",
                 "HSS20X.500": "HSS Round", "Pipe6SCH40": "Pipe"}
        for name, family in cases.items():
            with self.subTest(name=name):
                self.assertEqual(self.rows[name]["family"], family)

    def test_plain_shape_takes_its_columns(self):
        self.assertEqual(self.pick("W14X90", "label", "A", "d", "bf", "tf", "tw", "Ix", "Iy", "t"),
                         ["W14X90", "26.5", "14.0", "14.5", "0.710", "0.440", "999", "362", ""])
        self.assertEqual(self.pick("S24X80", "A", "A_si"), ["23.5", "15200"])

    def test_metric_inertia_scaled_to_mm4(self):
        self.assertEqual(self.pick("W14X90", "A_si", "d_si", "tf_si", "Ix_si", "Iy_si"),
                         ["17100", "356", "18.0", "416000000", "151000000"])
        # Decimal scaling: a float product would end in ...99999 here.
        self.assertEqual(self.pick("L6X4X1/2", "Ix_si", "Iy_si"), ["7200000", "2590000"])

    def test_angles_short_leg_first(self):
        self.assertEqual(self.pick("L6X4X1/2", "d", "bf", "t", "d_si", "bf_si", "t_si"),
                         ["4.00", "6.00", "0.500", "102", "152", "12.7"])
        self.assertEqual(self.pick("2L8X6X1X3/4SLBB", "d", "bf", "t"), ["6.00", "8.00", "1.00"])
        self.assertEqual(self.pick("L8X8X1-1/8", "d", "bf"), ["8.00", "8.00"])

    def test_tubes_and_pipes_take_design_wall(self):
        self.assertEqual(self.pick("HSS10X6X.500", "label", "d", "bf", "t", "d_si", "bf_si", "t_si"),
                         ["HSS10X6X1/2", "10.0", "6.00", "0.465", "254", "152", "11.8"])
        self.assertEqual(self.pick("HSS20X.500", "d", "bf", "t", "d_si", "t_si"),
                         ["20.0", "", "0.465", "508", "11.8"])
        self.assertEqual(self.pick("Pipe6SCH40", "label", "d", "bf", "tf", "tw", "t", "d_si", "bf_si", "t_si"),
                         ["Pipe6STD", "6.63", "0", "0", "0", "0.261", "168", "0", "6.63"])

    def test_not_applicable_is_empty(self):
        self.assertEqual(self.pick("L6X4X1/2", "tf", "tw", "tf_si", "tw_si"), ["", "", "", ""])
        self.assertNotIn("\u2013", self.text)


class CommittedTableTest(unittest.TestCase):
    """The table the program ships."""

    @classmethod
    def setUpClass(cls):
        with open(TABLE, encoding="utf-8", newline="") as f:
            cls.first_line = f.readline()
        cls.rows = read_rows(TABLE)
        cls.by_family = {}
        for r in cls.rows:
            cls.by_family.setdefault(r["family"], []).append(r["edi"] or r["label"])

    def test_columns(self):
        self.assertEqual(self.first_line, HEADER + "\n")

    def test_families_are_the_fourteen_codes(self):
        self.assertEqual(sorted(self.by_family), sorted(FAMILIES))

    def test_row_order_within_families(self):
        for family, name, index in [("S", "S24X121", 0), ("M", "M12X11.8", 2), ("Pipe", "Pipe6SCH40", 3),
                                    ("HP", "HP14X89", 12), ("W", "W14X90", 190)]:
            with self.subTest(name=name):
                self.assertEqual(self.by_family[family].index(name), index)

    def test_every_row_named_and_numbers_readable(self):
        self.assertEqual(len(self.rows), 1995)
        for r in self.rows:
            self.assertTrue(r["edi"] and r["label"], r)
            for key in make_aisc_shapes.QUANTITIES:
                for col in (key, key + "_si"):
                    if r[col]:
                        float(r[col])

    @unittest.skipUnless(os.environ.get("KELVARA_AISC_DATABASE"), "published database not given")
    def test_table_is_what_the_converter_makes(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "aisc_shapes.csv")
            make_aisc_shapes.convert(os.environ["KELVARA_AISC_DATABASE"], out)
            self.assertTrue(filecmp.cmp(out, TABLE, shallow=False))


if __name__ == "__main__":
    unittest.main()
