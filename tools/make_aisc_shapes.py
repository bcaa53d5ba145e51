#!/usr/bin/env python3
"""Builds resources/aisc_shapes.csv, the program's rolled steel shape table,
from the AISC Shapes Database v14.1 as published (CSV, UTF-8).

    python3 tools/make_aisc_shapes.py DATABASE.csv [OUTPUT.csv]

The output keeps the database's row order and holds, per shape, its EDI
name, manual label, family code, and eight quantities twice: the US values
as the database writes them and the database's own metric values (never a
conversion of the US ones). Quantities that do not apply to a shape (the
database's en dash) are left empty; the program reads them as 0.
"""

import csv
import sys
from decimal import Decimal

QUANTITIES = ["A", "d", "bf", "tf", "tw", "Ix", "Iy", "t"]
COLUMNS = ["edi", "label", "family"] + QUANTITIES + [q + "_si" for q in QUANTITIES]

# Metric columns given in units of 10^6 mm^4 and so scaled to mm^4.
METRIC_MILLIONS = {"Ix": "Ix / 106", "Iy": "Iy / 106"}

NOT_APPLICABLE = "\u2013"  # the database's en dash


def _cell(half, name):
    text = half.get(name, "").strip()
    return "" if text == NOT_APPLICABLE else text


def _number(text):
    return float(text) if text else None


def family_of(us):
    kind = us["Type"].strip()
    if kind == "PIPE":
        return "Pipe"
    if kind == "HSS" and _cell(us, "OD"):
        return "HSS Round"
    return kind


def quantities(half, family, metric):
    """The eight values of one half of a database row, as text."""
    def get(q):
        if metric and q in METRIC_MILLIONS:
            text = _cell(half, METRIC_MILLIONS[q])
            if not text:
                return ""
            # Scaled in decimal so that 416 becomes 416000000 exactly.
            return format(Decimal(text).scaleb(6), "f")
        return _cell(half, q)

    out = {q: get(q) for q in QUANTITIES}
    if family in ("Pipe", "HSS Round"):
        out["d"] = _cell(half, "OD")
        out["t"] = _cell(half, "tdes")
        if family == "Pipe":
            out["bf"] = out["tf"] = out["tw"] = "0"
    elif family == "HSS":
        out["d"] = _cell(half, "Ht")
        out["bf"] = _cell(half, "B")
        out["t"] = _cell(half, "tdes")
    elif family in ("L", "2L"):
        legs = [_cell(half, "d"), _cell(half, "b")]
        if all(legs):
            legs.sort(key=float)
        out["d"], out["bf"] = legs  # short leg, long leg
    return out


def convert_rows(reader):
    """Yields the output rows (dicts of COLUMNS) of the database rows."""
    header = next(reader)
    # The metric half starts at the second EDI_Std_Nomenclature column.
    split = [i for i, name in enumerate(header) if name == "EDI_Std_Nomenclature"][1]
    us_names, si_names = header[:split], header[split:]
    for row in reader:
        us = dict(zip(us_names, row[:split]))
        si = dict(zip(si_names, row[split:]))
        if not us.get("Type", "").strip():
            continue  # the database ends with rows of empty cells
        family = family_of(us)
        out = {
            "edi": us["EDI_Std_Nomenclature"].strip(),
            "label": us["AISC_Manual_Label"].strip(),
            "family": family,
        }
        out.update(quantities(us, family, metric=False))
        out.update({q + "_si": v for q, v in quantities(si, family, metric=True).items()})
        yield out


def convert(database_path, output_path):
    with open(database_path, newline="", encoding="utf-8") as src:
        rows = list(convert_rows(csv.reader(src)))
    with open(output_path, "w", newline="", encoding="utf-8") as dst:
        writer = csv.DictWriter(dst, fieldnames=COLUMNS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
    return len(rows)


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    output = argv[2] if len(argv) == 3 else "resources/aisc_shapes.csv"
    count = convert(argv[1], output)
    print(f"{count} shapes written to {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
