#!/usr/bin/env python3
"""Checks that the engine's modules stand in a clean order.

A module is a folder of src/core (and src/config) whose CMakeLists.txt
declares it with kelvara_module(<name> DEPS ...). The DEPS lists must form
no cycle, and a module's sources may include only their own headers and
those of the modules below them: the ones their DEPS reach, directly or
through other modules.

    check_module_order.py [--root DIR] [--order]

Prints each fault and exits with 1 when there is one; --order also prints
the modules from the bottom up with the modules each depends on.
"""

import argparse
import os
import re
import sys

MODULE_CALL = re.compile(r"kelvara_module\(\s*(\w+)([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*"(?:core/(\w+)|(config))/', re.M)
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def module_folders(root):
    """(include prefix name, folder) of every place that may hold modules."""
    core = os.path.join(root, "src", "core")
    if os.path.isdir(core):
        for name in sorted(os.listdir(core)):
            yield os.path.join(core, name)
    yield os.path.join(root, "src", "config")


def read_modules(root):
    """Module name -> (folder, list of the module names in its DEPS)."""
    found = {}
    for folder in module_folders(root):
        cmake = os.path.join(folder, "CMakeLists.txt")
        if not os.path.isfile(cmake):
            continue
        with open(cmake, encoding="utf-8") as f:
            m = MODULE_CALL.search(f.read())
        if not m:
            continue
        words = m.group(2).split()
        deps = words[1:] if words and words[0] == "DEPS" else []
        found[m.group(1)] = (folder, deps)
    modules = {}
    for name, (folder, deps) in found.items():
        # Targets that are no module (system libraries, the LAPACK link) are
        # outside the order.
        below = [d[len("kelvara_"):] for d in deps if d.startswith("kelvara_") and d[len("kelvara_"):] in found]
        modules[name] = (folder, below)
    return modules


def find_cycle(modules):
    """One cycle of the DEPS graph as a list of names, or None."""
    state = {}
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for dep in modules[name][1]:
            if state.get(dep) == "open":
                return path[path.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        path.pop()
        state[name] = "done"
        return None

    for name in sorted(modules):
        if name not in state:
            cycle = visit(name)
            if cycle:
                return cycle
    return None


def reachable(modules, name):
    """Every module that name's DEPS reach, directly or not."""
    seen = set()
    todo = list(modules[name][1])
    while todo:
        dep = todo.pop()
        if dep not in seen:
            seen.add(dep)
            todo.extend(modules[dep][1])
    return seen


def upward_includes(modules):
    """(module, included module, file, line) of every include that goes
    to a module its DEPS do not reach."""
    faults = []
    for name in sorted(modules):
        folder = modules[name][0]
        allowed = reachable(modules, name) | {name}
        for base, _, files in os.walk(folder):
            for file in sorted(files):
                if not file.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(base, file)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1) or m.group(2)
                    if target in modules and target not in allowed:
                        line = text.count("\n", 0, m.start()) + 1
                        faults.append((name, target, path, line))
    return faults


def bottom_up(modules):
    """The module names, each after every module it depends on (ties by name)."""
    order, placed = [], set()
    while len(order) < len(modules):
        ready = [n for n in sorted(modules) if n not in placed and all(d in placed for d in modules[n][1])]
        order.extend(ready)
        placed.update(ready)
    return order


def problems(root):
    """The faults of the tree at root, as lines of text."""
    modules = read_modules(root)
    cycle = find_cycle(modules)
    if cycle:
        return ["module cycle: " + " -> ".join(cycle)]
    return [
        f"{os.path.relpath(path, root)}:{line}: module {name} includes {target}, which it does not depend on"
        for name, target, path, line in upward_includes(modules)
    ]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--order", action="store_true", help="print the modules from the bottom up")
    args = parser.parse_args(argv)
    faults = problems(args.root)
    for fault in faults:
        print(fault)
    if args.order and not faults:
        modules = read_modules(args.root)
        for name in bottom_up(modules):
            print(f"{name}: {' '.join(sorted(modules[name][1]))}".rstrip())
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
