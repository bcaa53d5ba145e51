#!/usr/bin/env python3
"""Checks that no two sources of one unity batch define the same name.

A unity build compiles a batch of sources as one text, so a helper that two
sources of a folder both define (a test's `node()`, a file's `PI`) is seen by
the later source beside its own. Where the two differ only in their
parameters, the later source may silently call the other one: it compiles,
and a test then checks something else than it says. This script reads the
batches the configuration lists in <build-folder>/unity_batches.txt (or, without
it, those CMake wrote into the build folder) and reports every name that more
than one source of a batch defines at namespace scope (functions, constants,
types) or brings in with a using-declaration: one of the two is renamed, or
the later source of the pair is listed in cmake/unity_excluded.txt.

  tools/check_unity_batches.py <build-folder> [--propose]

It also reports a name a later source qualifies as `name::` that, batched,
finds a namespace or a namespace alias of an earlier source (or of what it
includes) before the one the later source means, as an alias `testkit` in
one test's unnamed namespace does for a neighbour's own `testkit`.

Exits 1 when a batch holds such a pair; --propose prints the sources to
exclude (relative to the project) instead of the report.

Braces are counted on the text without comments and literals, so that only
declarations at namespace scope are read; a name counts with its namespace
(an unnamed namespace is one namespace throughout a batch).
"""
import functools
import pathlib
import re
import sys

INCLUDE = re.compile(r'^#include "([^"]+)"')
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "decltype",
            "alignof", "static_assert", "operator", "defined"}
FUNCTION = re.compile(r"(?<!\w)([A-Za-z_]\w*)\s*\(")
CONSTANT = re.compile(
    r"^(?:static\s+|inline\s+|thread_local\s+)*(?:constexpr|const|constinit)\b[^=({;]*?"
    r"\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)?(?:=|\{)")
TYPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)\b[^;]*$")
USING = re.compile(r"^using\s+(?!namespace\b)[\w:]*::([A-Za-z_]\w*)\s*;")


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked, lines kept."""
    pattern = re.compile(r'/\*.*?\*/|//[^\n]*|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0)) if m.group(0)[0] == "/" else '""' + "\n" * m.group(0).count("\n")
    return pattern.sub(blank, text).splitlines()


def defines_body(lines, i):
    """Whether the declaration starting on line i has a body (reaches '{' before ';')."""
    for line in lines[i:i + 8]:
        for ch in line:
            if ch == "{":
                return True
            if ch == ";":
                return False
    return False


NAMESPACE_OPEN = re.compile(r"\bnamespace\s*([\w:]*)\s*\{")


def names_defined(path):
    """{(namespace, name): what} for every name the source defines at namespace
    scope; `what` is "definition" or, for a using-declaration, its target."""
    lines = strip_comments_and_strings(path.read_text(encoding="utf-8", errors="replace"))
    names = {}
    stack = []  # one entry per open brace: a namespace's name, or None
    parens = 0  # open parentheses: a line inside them continues a declaration
    for i, line in enumerate(lines):
        at_namespace_scope = parens == 0 and all(entry is not None for entry in stack)
        stripped = line.strip()
        if at_namespace_scope and stripped and not stripped.startswith(("#", "}", ":", ",", "namespace", "extern", "TEST", "Q_", "friend", "template <>")):
            scope = "::".join(stack)
            m = USING.match(stripped)
            if m:
                target = stripped[len("using"):].strip().rstrip(";").strip()
                names.setdefault((scope, m.group(1)), "::".join(target.split("::")[-2:]))
            else:
                m = CONSTANT.match(stripped)
                if m and "(" not in stripped.split("=")[0]:
                    names[(scope, m.group(1))] = "definition"
                else:
                    m = TYPE.match(stripped)
                    if m:
                        if defines_body(lines, i):
                            names[(scope, m.group(1))] = "definition"
                    else:
                        # What a braced initialiser or a constructor's
                        # initialisers call is not what the line defines,
                        # nor is a qualified name (a member's definition).
                        head = stripped.split("=")[0].split("{")[0]
                        for m in FUNCTION.finditer(head):
                            name = m.group(1)
                            if head[:m.start()].endswith(("::", "~", ".")):
                                break
                            if name in KEYWORDS or (len(name) > 1 and name.isupper()):
                                continue
                            if defines_body(lines, i):
                                names[(scope, name)] = "definition"
                            break
        pos = 0
        opened = {m.end() - 1: m.group(1) or "(anonymous)" for m in NAMESPACE_OPEN.finditer(line)}
        for pos, ch in enumerate(line):
            if ch == "{":
                stack.append(opened.get(pos))
            elif ch == "}" and stack:
                stack.pop()
            elif ch == "(":
                parens += 1
            elif ch == ")" and parens:
                parens -= 1
    return names


def batches(build):
    # The configuration lists its batches, also in a build that compiles each
    # source on its own (see kelvara_unity_batches in cmake/Modules.cmake).
    listed = build / "unity_batches.txt"
    if listed.exists():
        grouped = {}
        for line in listed.read_text(encoding="utf-8").splitlines():
            if "\t" in line:
                batch, src = line.split("\t", 1)
                grouped.setdefault(batch, []).append(pathlib.Path(src))
        for batch, sources in grouped.items():
            yield pathlib.Path(batch), sources
        return
    # CMake leaves the batches of an earlier configuration behind: only those
    # the build names are read.
    ninja = build / "build.ninja"
    rules = [ninja] if ninja.exists() else list(build.rglob("build.make"))
    named = set()
    for rule in rules:
        named.update(re.findall(r"(\S+/Unity/unity_\w+_cxx\.cxx)", rule.read_text(errors="replace")))
    for unity in sorted(build.rglob("Unity/unity_*_cxx.cxx")):
        if str(unity) not in named:
            continue
        sources = []
        for line in unity.read_text().splitlines():
            m = INCLUDE.match(line)
            if m:
                sources.append(pathlib.Path(m.group(1)))
        yield unity, sources


ALIAS = re.compile(r"^namespace\s+([A-Za-z_]\w*)\s*=\s*([\w:]+)\s*;")
UNQUALIFIED = re.compile(r"(?<![:\w])([A-Za-z_]\w*)::")


@functools.lru_cache(maxsize=None)
def scan_namespaces(path):
    """(aliases, opened, uses) of one source's own text: the namespace aliases
    it declares at namespace scope, as (scope, name, the last part of what
    they stand for); every namespace it
    opens, as its full name; and each name it qualifies with `name::` without
    a leading `::`, as (scope, name)."""
    lines = strip_comments_and_strings(path.read_text(encoding="utf-8", errors="replace"))
    aliases, opened, uses = set(), set(), set()
    stack = []
    for line in lines:
        scope = [entry for entry in stack if entry is not None]
        stripped = line.strip()
        m = ALIAS.match(stripped)
        if m:
            # One inside a function is known to the source, not to others.
            at_namespace_scope = all(entry is not None for entry in stack)
            aliases.add(("::".join(scope) if at_namespace_scope else None, m.group(1), m.group(2).split("::")[-1]))
        elif not stripped.startswith(("#", "namespace")):
            for u in UNQUALIFIED.finditer(line):
                uses.add(("::".join(scope), u.group(1)))
        found = {m.end() - 1: m.group(1) or "(anonymous)" for m in NAMESPACE_OPEN.finditer(line)}
        for pos, ch in enumerate(line):
            if ch == "{":
                name = found.get(pos)
                stack.append(name)
                if name is not None:
                    # a::b::c opened makes a and a::b known too.
                    parts = "::".join([e for e in stack if e is not None]).split("::")
                    for depth in range(1, len(parts) + 1):
                        opened.add("::".join(parts[:depth]))
            elif ch == "}" and stack:
                stack.pop()
    return aliases, opened, uses


@functools.lru_cache(maxsize=None)
def direct_includes(path, root):
    """The project headers a file includes, found beside it, in tests/ or src/."""
    out = []
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        m = INCLUDE.match(line)
        if not m:
            continue
        for base in (path.parent, root / "tests", root / "src"):
            header = (base / m.group(1)).resolve()
            if header.exists():
                out.append(header)
                break
    return tuple(out)


def with_includes(path, root):
    """The source and the project headers it includes, followed through."""
    seen, todo = set(), [path]
    while todo:
        part = todo.pop()
        if part in seen or not part.exists():
            continue
        seen.add(part)
        todo.extend(direct_includes(part, root))
    return seen


def shadows(build, root):
    """[(batch, name, first source, later source)] for every name a later
    source of a batch qualifies unqualified (`name::`) where its lookup,
    walking out from the scope of the use, meets first a namespace of that
    name (or an alias of another namespace) that only an earlier source of
    the batch, or what that one includes, declares: batched, the later
    source then finds that one instead of its own."""
    found = []
    for unity, sources in batches(build):
        earlier = {}  # full name -> (source, what an alias stands for or None)
        for src in sources:
            own, own_targets, uses = {}, set(), set()
            for part in with_includes(src, root):
                aliases, opened, part_uses = scan_namespaces(part)
                for path in opened:
                    own.setdefault(path, None)
                for scope, name, target in aliases:
                    if scope is not None:
                        own.setdefault(scope + "::" + name, target)
                    own_targets.add((name, target))
                if part == src:
                    uses = part_uses
            for scope, name in sorted(uses):
                levels = scope.split("::") if scope else []
                for depth in range(len(levels), -1, -1):
                    candidate = "::".join(levels[:depth] + [name])
                    if candidate in own:
                        break
                    if candidate in earlier:
                        first, target = earlier[candidate]
                        # An alias for what the later source means by the
                        # name changes nothing.
                        if target is None or (name, target) not in own_targets:
                            found.append((unity, "shadow:" + candidate, first, src))
                        break
            for path, target in own.items():
                earlier.setdefault(path, (src, target))
    return sorted(set(found))


def clashes(build):
    """[(batch, name, first source, later source)] for every name that two
    sources of one batch define."""
    found = []
    for unity, sources in batches(build):
        seen = {}
        for src in sources:
            for key, what in sorted(names_defined(src).items()):
                if key in seen:
                    first, first_what = seen[key]
                    # Two using-declarations of one entity are harmless.
                    if what == "definition" or what != first_what:
                        found.append((unity, "::".join(filter(None, key)), first, src))
                else:
                    seen[key] = (src, what)
    return found


def main(argv):
    if len(argv) < 2:
        print("usage: check_unity_batches.py <build-folder> [--propose]", file=sys.stderr)
        return 2
    build = pathlib.Path(argv[1]).resolve()
    root = pathlib.Path(__file__).resolve().parent.parent
    found = clashes(build) + shadows(build, root)
    if "--propose" in argv[2:]:
        for later in sorted({c[3] for c in found}):
            try:
                print(later.relative_to(root))
            except ValueError:
                print(later)
        return 0
    for unity, name, first, later in found:
        where = unity.relative_to(build) if unity.is_absolute() else unity
        if name.startswith("shadow:"):
            print(f"{where}: '{name[7:]}' of {first} is what {later} finds for a name it means otherwise")
        else:
            print(f"{where}: '{name}' is defined by both {first} and {later}")
    if found:
        print(f"{len(found)} name(s) shared inside a batch: rename them (or qualify the name in full), or list the later "
              "sources in cmake/unity_excluded.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
