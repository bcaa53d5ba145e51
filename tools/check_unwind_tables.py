#!/usr/bin/env python3
"""Checks that every exception thrown in the build's programs can be caught.

An unwinder finds the unwind entry (FDE) of a code address in a sorted table
of the entries' start addresses. An entry of length zero that starts where
another entry starts gives that table two rows at one address, and the
unwinder may take the empty one: the code of the other entry then has no
unwind entry, and an exception thrown there ends the program however it is
caught. GCC writes such empty entries for the empty ".cold" parts of split
functions; the build turns that splitting off (CMakeLists.txt), and this
check holds it so.

  tools/check_unwind_tables.py <build-folder>

Reads every ELF program and shared library under the build folder's bin,
lib, tests and bench folders with readelf, and exits 1 naming each file and
address where an empty entry shares its start with another entry, and each
file readelf cannot read; 2 without readelf or without any such file.
"""
import pathlib
import re
import shutil
import subprocess
import sys

FDE = re.compile(r"\bFDE cie=\w+ pc=([0-9a-f]+)\.\.([0-9a-f]+)")
ELF_MAGIC = b"\x7fELF"
FOLDERS = ("bin", "lib", "tests", "bench")


def shared_starts(frames_text):
    """The start addresses where an empty entry meets another entry, sorted."""
    empty, filled = set(), set()
    for match in FDE.finditer(frames_text):
        start, end = int(match.group(1), 16), int(match.group(2), 16)
        (empty if start == end else filled).add(start)
    return sorted(empty & filled)


def linked_files(build):
    """The ELF programs and shared libraries under the build's output folders."""
    for folder in FOLDERS:
        root = build / folder
        if not root.is_dir():
            continue
        for path in sorted(root.rglob("*")):
            if "CMakeFiles" in path.parts or not path.is_file() or path.is_symlink():
                continue
            if path.suffix not in (".so", "") and ".so." not in path.name:
                continue
            with path.open("rb") as f:
                if f.read(4) != ELF_MAGIC:
                    continue
            yield path


def main(argv):
    if len(argv) != 2:
        print("usage: tools/check_unwind_tables.py <build-folder>", file=sys.stderr)
        return 2
    build = pathlib.Path(argv[1])
    if shutil.which("readelf") is None:
        print("readelf is not installed (Debian package binutils)", file=sys.stderr)
        return 2
    faults = 0
    checked = 0
    for path in linked_files(build):
        read = subprocess.run(["readelf", "--debug-dump=frames", str(path)], capture_output=True, text=True)
        if read.returncode != 0:
            print(f"{path.relative_to(build)}: readelf could not read it: {read.stderr.strip()}")
            faults += 1
            continue
        checked += 1
        text = read.stdout
        for start in shared_starts(text):
            print(f"{path.relative_to(build)}: an empty unwind entry shares address {start:#x} with another")
            faults += 1
    if checked == 0:
        print(f"no program or library under {build}", file=sys.stderr)
        return 2
    print(f"{checked} files checked, {faults} shared addresses")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
