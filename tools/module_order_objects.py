"""The link-level half of tools/check_module_order.py: which folder of src
calls which, read from the build's object files.

An include against the order shows in the sources; a call against it does
not when the caller declares the function itself, or when a class declared
low is defined in part by a folder above (a member function's body in
another folder). The objects show both: a global symbol that an object of a
folder uses undefined, and that only folders above it define, is a call
upward.

The objects are found through the build's compile_commands.json: each
entry's output (-o) and the sources it compiles, those a unity batch file
includes where the entry compiles one. A batch holds the sources of one
folder (cmake/Modules.cmake), so an object stands in one folder in a build
of batches as in one that compiles each source on its own. One nm run reads
many objects at once, so the check takes seconds.
"""

import json
import os
import re
import shlex
import shutil
import subprocess

UNITY_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# nm -P types of a symbol an object defines (weak and common ones too).
DEFINED = set("ABCDGRSTVWiuv")
NM_BATCH = 400


def _output_of(entry):
    """The object file a compile_commands.json entry writes, or None."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    for i, word in enumerate(words[:-1]):
        if word == "-o":
            return os.path.normpath(os.path.join(entry["directory"], words[i + 1]))
    return None


def _sources_of(entry):
    """The sources an entry compiles: itself, or the ones a unity batch includes."""
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if os.path.basename(path).startswith("unity_") and path.endswith((".cxx", ".cpp")):
        try:
            with open(path, encoding="utf-8") as f:
                return [os.path.normpath(p) for p in UNITY_INCLUDE.findall(f.read())]
        except OSError:
            return [path]
    return [path]


def objects_by_folder(build, src, place):
    """{object path: place} of every built object of sources below src; place
    maps a path relative to src to its folder's place (or None for a source
    that stands in no folder of the order). An object whose sources stand in
    several places is left out: no single folder calls through it."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    found = {}
    for entry in entries:
        output = _output_of(entry)
        if output is None or not os.path.isfile(output):
            continue
        places = set()
        for source in _sources_of(entry):
            relative = os.path.relpath(source, src)
            places.add(None if relative.startswith("..") else place(relative))
        if len(places) == 1 and None not in places:
            found[output] = places.pop()
    return found


def read_symbols(objects):
    """{object: (defined symbols, undefined symbols)} by nm, many objects a run."""
    nm = shutil.which("nm")
    if nm is None:
        raise RuntimeError("nm is not installed (Debian package binutils)")
    symbols = {path: (set(), set()) for path in objects}
    paths = sorted(objects)
    for start in range(0, len(paths), NM_BATCH):
        batch = paths[start:start + NM_BATCH]
        run = subprocess.run([nm, "-A", "-P", "-g", "--no-sort"] + batch, capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError(f"nm could not read the objects: {run.stderr.strip()}")
        for line in run.stdout.splitlines():
            # "<object>: <symbol> <type> [value size]"
            head, sep, rest = line.partition(": ")
            words = rest.split()
            if not sep or len(words) < 2 or head not in symbols:
                continue
            name, kind = words[0], words[1]
            if kind == "U":
                symbols[head][1].add(name)
            elif kind in DEFINED:
                symbols[head][0].add(name)
    return symbols


def demangled(names):
    """{mangled: readable} by c++filt, or the names as they are without it."""
    filt = shutil.which("c++filt")
    names = sorted(names)
    if filt is None or not names:
        return {n: n for n in names}
    run = subprocess.run([filt], input="\n".join(names), capture_output=True, text=True)
    readable = run.stdout.splitlines()
    return dict(zip(names, readable)) if run.returncode == 0 and len(readable) == len(names) else {n: n for n in names}


def upward_calls(build, src, place, allowed):
    """(caller's place, object, symbol, the places that define it) of every
    symbol a folder's objects use that only places it may not use define.
    allowed(caller, definer) says whether a folder may use another."""
    objects = objects_by_folder(build, src, place)
    symbols = read_symbols(objects)
    definers = {}
    for path, (defined, _) in symbols.items():
        for name in defined:
            definers.setdefault(name, set()).add(objects[path])
    found = []
    for path in sorted(symbols):
        caller = objects[path]
        for name in sorted(symbols[path][1]):
            where = definers.get(name)
            if where and caller not in where and not any(allowed(caller, d) for d in where):
                found.append((caller, path, name, sorted(where)))
    readable = demangled({name for _, _, name, _ in found})
    return [(caller, path, readable[name], where) for caller, path, name, where in found], len(objects)
