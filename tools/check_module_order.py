#!/usr/bin/env python3
"""Checks that the layers of src, the engine's modules and the window
layer's folders stand in a clean order.

The layers of src (src/config, src/core, src/api, src/drawing, src/reports,
src/ui, src/app) stand on the levels of SOURCE_LAYERS, from the bottom up: a
layer's sources include only their own layer's headers and those of layers
on lower levels, never a layer on their own level or above. Every folder of
src must stand on a level.

A module is a folder of src/core (and src/config) whose CMakeLists.txt
declares it with kelvara_module(<name> DEPS ...). The DEPS lists must form
no cycle, and a module's sources may include only their own headers and
those of the modules below them: the ones their DEPS reach, directly or
through other modules. The config module is the bottom of them all: the
fixed vocabulary, the data folder and the version, which every layer reads
and which itself reads no engine module (its DEPS name none).

The folders of the layers above the engine (src/api, src/drawing,
src/reports, src/app) stand in the same way on the levels of LAYER_LEVELS,
each with the files of its own folder on one of them. A folder of such a
layer that is split into folders of its own (the PDF writer's, src/reports/pdf)
stands on its level as one, and its folders (its rooms, with the files of
the folder itself among them) stand on the levels of ROOM_LEVELS in the same
way.

No layer below the window (src/ui) includes a header of Qt's dialogs or
message boxes (DIALOG_HEADERS): the window alone asks the user.

The window layer (src/ui) is one library whose folders stand on the levels
of UI_LEVELS, from the bottom up. A folder's sources may include only their
own folder's headers and those of folders on lower levels: never a folder on
their own level or above. Every folder must stand on a level.

The same order holds for calls: given a build folder (--objects), the
objects built from each folder's sources use no function or data that only
folders above them, or beside them on their level, define
(tools/module_order_objects.py reads them), so that a call upward fails as
an include upward does.

Every folder that stands on a level (a layer of src, a module, a folder of
a layer, a room of a split folder) holds a README.md that opens with three
lines:

    # <the folder below src, e.g. core/solver>
    Holds: <one line: what the folder holds>
    May include: <what the order permits the folder to include>

and may go on, after a blank line, with free text on how the folder is made.

The "May include" line names what the folder is permitted to include, not
what it includes today. For a module, that is the modules its DEPS reach,
directly or through other modules (config only when they reach it); for a
layer, the layers on lower levels; for a folder or a room of a layer, the
layers below its layer, then the folders of its layer on lower levels than
its own (a folder with rooms named as one, "reports/pdf"), then the rooms
of its folder below its room. They stand comma-separated from the bottom
up: the layers as SOURCE_LAYERS orders them, config before the engine
modules and each module after the modules it depends on (ties by name),
folders and rooms as their levels order them; "nothing of the project"
when there is none. The "Holds" line is free text, checked only for being
there on one line. A folder that only groups folders on levels of their
own (src/ui/dialogs, src/ui/panels) and a folder inside a folder on a
level (src/drawing/canvas/three_d) stand on no level and need no README.

    check_module_order.py [--root DIR] [--objects BUILD] [--order]
                          [--write-readmes]

Prints each fault and exits with 1 when there is one; --order also prints
the layers of src from the bottom up with the layers each includes, the
modules from the bottom up with the modules each depends on, then the
window layer's levels with the folders each folder includes.
--write-readmes writes the first and the "May include" line of every
folder's README.md as the order gives them, keeping its "Holds" line (a
new README gets an empty one, to be filled in) and the text below the
three lines, then checks.
"""

import argparse
import os
import re
import sys

import module_order_objects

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


def config_problems(modules):
    """The faults of the config module standing on an engine module: it is
    below them all, so its DEPS name none of them."""
    if "config" not in modules:
        return []
    return [f"src/config depends on module {dep}: config stands below every engine module"
            for dep in modules["config"][1]]


def bottom_up(modules):
    """The module names, each after every module it depends on (ties by name)."""
    order, placed = [], set()
    while len(order) < len(modules):
        ready = [n for n in sorted(modules) if n not in placed and all(d in placed for d in modules[n][1])]
        order.extend(ready)
        placed.update(ready)
    return order


# The window layer's levels, from the bottom up. "dialogs/*" stands for each
# dialog's own folder, "panels/*" for each step panel's folder; a folder named
# on a level of its own (panels/base, dialogs/results_browser) is not one of
# them. Folders on one level include none of each other: a dialog, a panel or
# a drawing stands on its own.
#   common        style sheet, icons, the step vocabulary, the window's
#                 small widgets (the palette, number texts and dialog host
#                 are the drawing kit's, src/drawing/common)
#   window_keeper the filters and geometry that keep windows framed and
#                 placed on their screen, and the X server's word on it
#   threads       the hand-offs of work between threads, the heap's return
#   form_kit      field widgets, the field form, the data table
#   document      the project document: project, file, undo, results
#   runs          the background worker, the window's run and its gates
#   canvas        the views that show scenes of the drawing kit (the
#                 canvas view, its zoom preview and settle render, the
#                 section preview, the result chart's pan-and-zoom view)
#   py_preview    the p-y preview's face and its chart on the plot kit
#   previews      the panels' preview widgets and illustrations
#   dialogs/*     self-contained dialogs: a const project and a record in,
#                 an edited record out
#   dialogs that open others  the results browser, the section tools, the
#                 custom rebar editor (its data files in the text viewer)
#   section_editor  the section editor, which opens the section tools
#   panels/base   StepPanel, its host, the registry, shared panel parts
#   panels/*      one step panel each
#   command_line  the command window, its session, the history view
#   live          the window pipe and the tool calls run in the window
#   main_window   the frame and the step table, which put it all together
UI_LEVELS = [
    ("common", "window_keeper", "threads"),
    ("accessibility", "form_kit"),
    ("document",),
    ("runs",),
    ("canvas", "py_preview"),
    ("previews", "dialogs/*"),
    ("dialogs/results_browser", "dialogs/section_tools", "dialogs/custom_rebar", "dialogs/load_case_summary"),
    ("dialogs/section_editor",),
    ("panels/base",),
    ("panels/*",),
    ("command_line",),
    ("live",),
    ("main_window",),
]
# Includes against the order that stand in folders other tasks keep, each
# with what would mend it. They pass by name; any other fails, and one that
# no longer occurs must leave the list.
UI_KNOWN_CROSSINGS = {}
UI_INCLUDE = re.compile(r'^\s*#\s*include\s*"ui/([^"]+)"', re.M)
UI_GROUPS = ("dialogs", "panels")


def ui_folder(relative):
    """The window-layer folder of a path below src/ui ("canvas" for
    canvas/section_drawing/x.h, "panels/sections" for panels/sections/x.h),
    or None for a file of src/ui itself."""
    parts = relative.replace(os.sep, "/").split("/")
    if len(parts) < 2:
        return None
    if parts[0] in UI_GROUPS and len(parts) >= 3:
        return parts[0] + "/" + parts[1]
    return parts[0]


def ui_level(folder):
    """The level index of a window-layer folder, or None when it stands on none."""
    for index, names in enumerate(UI_LEVELS):
        if folder in names:
            return index
    for index, names in enumerate(UI_LEVELS):
        for name in names:
            if name.endswith("/*") and folder.startswith(name[:-1]) and folder not in _named_folders():
                return index
    return None


def _named_folders():
    return {name for names in UI_LEVELS for name in names if not name.endswith("/*")}


def ui_includes(root):
    """(folder, included folder, file, line) of every include of one window
    folder's header by another, and the folders found."""
    ui = os.path.join(root, "src", "ui")
    found, folders = [], set()
    if not os.path.isdir(ui):
        return found, folders
    for base, _, files in os.walk(ui):
        for file in sorted(files):
            if not file.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(base, file)
            folder = ui_folder(os.path.relpath(path, ui))
            if folder is None:
                continue
            folders.add(folder)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in UI_INCLUDE.finditer(text):
                target = ui_folder(m.group(1))
                if target is not None and target != folder:
                    found.append((folder, target, path, text.count("\n", 0, m.start()) + 1))
    return found, folders


def ui_problems(root, known=None):
    """The faults of the window layer at root, as lines of text. known: the
    crossings that pass by name (UI_KNOWN_CROSSINGS unless given)."""
    known = UI_KNOWN_CROSSINGS if known is None else known
    includes, folders = ui_includes(root)
    faults = [f"src/ui/{folder} stands on no level of the window layer's order (UI_LEVELS)"
              for folder in sorted(folders) if ui_level(folder) is None]
    crossed = set()
    for folder, target, path, line in includes:
        low, high = ui_level(target), ui_level(folder)
        if low is None or high is None or low < high:
            continue
        if (folder, target) in known:
            crossed.add((folder, target))
            continue
        where = "its own level" if low == high else "a level above it"
        faults.append(f"{os.path.relpath(path, root)}:{line}: ui/{folder} includes ui/{target}, on {where}")
    faults += [f"ui/{folder} no longer includes ui/{target}: remove it from UI_KNOWN_CROSSINGS"
               for folder, target in sorted(set(known) - crossed) if folder in folders]
    return faults


def ui_order(root):
    """The window layer's levels from the bottom up: (level, folder, the
    folders it includes) for every folder found."""
    includes, folders = ui_includes(root)
    uses = {folder: set() for folder in folders}
    for folder, target, _, _ in includes:
        uses[folder].add(target)
    placed = sorted(folders, key=lambda f: (ui_level(f) if ui_level(f) is not None else len(UI_LEVELS), f))
    return [(ui_level(f), f, sorted(uses[f])) for f in placed]


# The folders of the layers above the engine, from the bottom up, as
# UI_LEVELS orders the window layer's; "" stands for the files of the
# layer's own folder. The off-screen application, loaded at run time,
# stands above what loads it.
#   api      the scripting layer: text/ the words, value tokens, tables,
#            JSON values and replies; values/ the vocabulary and what typed values become,
#            files/ the paths and files it reads, on the texts alone; the
#            session/ on those; history/ the shared history and the
#            equivalent commands, commands/ the dispatcher and the handlers,
#            on the session and the history;
#            pipe/ the window pipe's client, mcp/ the MCP server on the
#            session and the pipe, never the other way; offscreen/ the
#            off-screen application
#   drawing  the drawing kit: common/ the palette and number texts;
#            canvas/ the scene builders, plots/ the plot kit, which
#            include none of each other
#   reports  content/ the report model, its builder and sections, the plan
#            and the figures a report offers; common/ what every writer
#            shares, ooxml/ what the Word and Excel packages share; the
#            writers, each on the content and those two alone, never on
#            another writer: docx/, xlsx/, html/, snapshot/ (the PDF
#            child's file), text/, and the PDF writer (pdf/) and the figure
#            module (figures/), loaded at run time; export/ the exports
#            that run the writers and load the modules
#   app      program entry and argument dispatch
LAYER_LEVELS = {
    "api": [("text",), ("values", "files"), ("session",), ("history",), ("commands",),
            ("pipe",), ("mcp",), ("offscreen",)],
    "drawing": [("common",), ("canvas", "plots")],
    "reports": [("content",), ("common", "ooxml"),
                ("docx", "xlsx", "html", "snapshot", "text", "pdf", "figures"), ("export",)],
    "app": [("",)],
}
# The rooms of a folder of a layer, from the bottom up, as LAYER_LEVELS
# orders the layer's folders; "" stands for the files of the folder itself.
# A room is named after its folder ("pdf/fonts"; "pdf" for the folder's own
# files).
#   reports/pdf  fonts/ the box fonts, the coverage of the report's
#                characters, the fonts' text maps and embedded files; file/
#                the file sink, the cross-reference reader, byte edits and
#                actual-text spans, on the fonts' maps; layout/ the items,
#                pages, shaping and the writer that hands runs to the sink;
#                the module's face and the writer that runs the steps on top
ROOM_LEVELS = {
    ("reports", "pdf"): [("fonts",), ("file",), ("layout",), ("",)],
}
# Includes against a layer's order that stand for a while, as
# UI_KNOWN_CROSSINGS: (layer, folder, included folder) -> what would mend it.
LAYER_KNOWN_CROSSINGS = {}


def layer_level(levels, folder):
    """The level index of a folder of a layer, or None when it stands on none."""
    for index, names in enumerate(levels):
        if folder in names:
            return index
    return None


def layer_place(layer, relative, rooms=None):
    """The place in its layer's order of a path below src/<layer>: its
    folder ("" for the layer's own files), or for a folder with rooms the
    room ("pdf/fonts", or "pdf" for the folder's own files)."""
    rooms = ROOM_LEVELS if rooms is None else rooms
    parts = relative.replace(os.sep, "/").split("/")
    if len(parts) < 2:
        return ""
    if (layer, parts[0]) in rooms and len(parts) >= 3:
        return parts[0] + "/" + parts[1]
    return parts[0]


def place_levels(layer, low, high, levels, rooms=None):
    """The level indices of two places of a layer, on the levels that tell
    them apart: the rooms' of their folder when both stand in one folder
    with rooms, else the layer's; None for a place on no level."""
    rooms = ROOM_LEVELS if rooms is None else rooms
    low_folder, _, low_room = low.partition("/")
    high_folder, _, high_room = high.partition("/")
    if low_folder == high_folder and (layer, low_folder) in rooms:
        order = rooms[(layer, low_folder)]
        return layer_level(order, low_room), layer_level(order, high_room)
    return layer_level(levels, low_folder), layer_level(levels, high_folder)


def unplaced(layer, place, levels, rooms=None):
    """Why a place of a layer stands on no level, or None when it stands on one."""
    rooms = ROOM_LEVELS if rooms is None else rooms
    folder, _, room = place.partition("/")
    named = f"{layer}/{place}" if place else layer
    if layer_level(levels, folder) is None:
        return f"src/{named} stands on no level of its layer's order (LAYER_LEVELS)"
    if (layer, folder) in rooms and layer_level(rooms[(layer, folder)], room) is None:
        return f"src/{named} stands on no level of its folder's rooms (ROOM_LEVELS)"
    return None


def layer_includes(root, layer, rooms=None):
    """(place, included place, file, line) of every include of one place's
    header by another within src/<layer>, and the places found (see
    layer_place)."""
    top = os.path.join(root, "src", layer)
    include = re.compile(r'^\s*#\s*include\s*"' + layer + r'/([^"]+)"', re.M)
    found, folders = [], set()
    if not os.path.isdir(top):
        return found, folders
    for base, _, files in os.walk(top):
        for file in sorted(files):
            if not file.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(base, file)
            folder = layer_place(layer, os.path.relpath(path, top), rooms)
            folders.add(folder)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for m in include.finditer(text):
                target = layer_place(layer, m.group(1), rooms)
                if target != folder:
                    found.append((folder, target, path, text.count("\n", 0, m.start()) + 1))
    return found, folders


def layer_problems(root, levels=None, known=None, rooms=None):
    """The faults of the layers above the engine at root, as lines of text.
    levels: LAYER_LEVELS unless given; known: LAYER_KNOWN_CROSSINGS unless
    given; rooms: ROOM_LEVELS unless given."""
    levels = LAYER_LEVELS if levels is None else levels
    known = LAYER_KNOWN_CROSSINGS if known is None else known
    rooms = ROOM_LEVELS if rooms is None else rooms
    faults = []
    for layer in sorted(levels):
        includes, folders = layer_includes(root, layer, rooms)
        named = lambda folder: f"{layer}/{folder}" if folder else layer
        faults += [fault for fault in (unplaced(layer, folder, levels[layer], rooms) for folder in sorted(folders))
                   if fault]
        crossed = set()
        for folder, target, path, line in includes:
            low, high = place_levels(layer, target, folder, levels[layer], rooms)
            if low is None or high is None or low < high:
                continue
            if (layer, folder, target) in known:
                crossed.add((layer, folder, target))
                continue
            where = "its own level" if low == high else "a level above it"
            faults.append(f"{os.path.relpath(path, root)}:{line}: {named(folder)} includes {named(target)}, on {where}")
        faults += [f"{named(folder)} no longer includes {named(target)}: remove it from LAYER_KNOWN_CROSSINGS"
                   for lay, folder, target in sorted(set(known) - crossed) if lay == layer and folder in folders]
    return faults


# The layers of src from the bottom up. A layer includes only itself and the
# layers on lower levels; two layers on one level include none of each other.
#   config   the fixed vocabulary, the data folder, the version
#   core     the engine
#   api      the scripting layer, on the engine
#   drawing  the drawing kit (Qt Widgets), on the engine: the report figures
#            and the window draw with it
#   reports  the reports, on the scripting layer; figures/ on the drawing kit
#   ui       the window
#   app      program entry, which loads the window at run time
SOURCE_LAYERS = [
    ("config",),
    ("core",),
    ("api", "drawing"),
    ("reports",),
    ("ui",),
    ("app",),
]
# Between config and the engine the modules' DEPS decide (see above).
ENGINE_LAYERS = {"config", "core"}
SOURCE_INCLUDE = re.compile(r'^\s*#\s*include\s*"(\w+)/', re.M)


def source_layer_level(layer, layers=None):
    """The level index of a layer of src, or None when it stands on none."""
    for index, names in enumerate(SOURCE_LAYERS if layers is None else layers):
        if layer in names:
            return index
    return None


def source_layer_includes(root, layers=None):
    """(layer, included layer, file, line) of every include of one layer's
    header by another's, and the layers (folders of src) found."""
    layers = SOURCE_LAYERS if layers is None else layers
    named = {name for names in layers for name in names}
    src = os.path.join(root, "src")
    found, present = [], set()
    if not os.path.isdir(src):
        return found, present
    for layer in sorted(os.listdir(src)):
        top = os.path.join(src, layer)
        if not os.path.isdir(top):
            continue
        present.add(layer)
        for base, _, files in os.walk(top):
            for file in sorted(files):
                if not file.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(base, file)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in SOURCE_INCLUDE.finditer(text):
                    target = m.group(1)
                    if target in named and target != layer:
                        found.append((layer, target, path, text.count("\n", 0, m.start()) + 1))
    return found, present


def source_layer_problems(root, layers=None):
    """The faults of the layers of src at root, as lines of text. layers:
    SOURCE_LAYERS unless given."""
    layers = SOURCE_LAYERS if layers is None else layers
    includes, present = source_layer_includes(root, layers)
    faults = [f"src/{layer} stands on no level of the layers' order (SOURCE_LAYERS)"
              for layer in sorted(present) if source_layer_level(layer, layers) is None]
    for layer, target, path, line in includes:
        low, high = source_layer_level(target, layers), source_layer_level(layer, layers)
        if high is None or low < high or {layer, target} <= ENGINE_LAYERS:
            continue
        where = "its own level" if low == high else "a level above it"
        faults.append(f"{os.path.relpath(path, root)}:{line}: src/{layer} includes {target}/, on {where}")
    return faults


def source_layer_order(root):
    """The layers of src from the bottom up: (level, layer, the layers it
    includes) for every layer found on a level."""
    includes, present = source_layer_includes(root)
    uses = {layer: set() for layer in present}
    for layer, target, _, _ in includes:
        uses[layer].add(target)
    placed = sorted((source_layer_level(l), l) for l in present if source_layer_level(l) is not None)
    return [(level, layer, sorted(uses[layer])) for level, layer in placed]


# Qt's dialogs and message boxes. Only the window layer opens them, each
# through its dialog host, so that the drawing kit, the reports and the
# layers below them draw, compute and write without a person to answer; a
# chart of the drawing kit asks the window for its export file instead.
DIALOG_HEADERS = ("QDialog", "QMessageBox", "QFileDialog", "QInputDialog", "QColorDialog", "QFontDialog",
                  "QProgressDialog", "QErrorMessage", "QWizard", "QPrintDialog", "QPageSetupDialog")
DIALOG_INCLUDE = re.compile(r'^\s*#\s*include\s*<(?:Qt\w+/)?(' + "|".join(DIALOG_HEADERS) + r')>', re.M)
# The layer that opens dialogs; the layers below it in SOURCE_LAYERS open none.
DIALOG_LAYER = "ui"


def dialog_problems(root, layers=None):
    """The includes of a dialog header by a layer below the window, as lines
    of text. layers: SOURCE_LAYERS unless given."""
    layers = SOURCE_LAYERS if layers is None else layers
    top = source_layer_level(DIALOG_LAYER, layers)
    src = os.path.join(root, "src")
    faults = []
    if top is None or not os.path.isdir(src):
        return faults
    for layer in sorted(os.listdir(src)):
        level = source_layer_level(layer, layers)
        if level is None or level >= top:
            continue
        for base, dirs, files in os.walk(os.path.join(src, layer)):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(base, file)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in DIALOG_INCLUDE.finditer(text):
                    faults.append(f"{os.path.relpath(path, root)}:{text.count(chr(10), 0, m.start()) + 1}: "
                                  f"src/{layer} includes <{m.group(1)}>: only the window opens dialogs")
    return faults


README = "README.md"
NOTHING = "nothing of the project"


def _present(top):
    """The folders below top, as paths relative to it with "/"."""
    found = []
    for base, dirs, _ in os.walk(top):
        dirs.sort()
        found += [os.path.relpath(os.path.join(base, d), top).replace(os.sep, "/") for d in dirs]
    return found


def _tuple_rank(levels, name):
    """(level, place within the level) of a name on levels, wildcards last."""
    for index, names in enumerate(levels):
        if name in names:
            return (index, names.index(name))
    return (len(levels), 0)


def readme_places(root, modules=None):
    """Folder below src -> the folders and modules it may include, from the
    bottom up, for every folder of root that stands on a level. The modules'
    DEPS must form no cycle."""
    modules = read_modules(root) if modules is None else modules
    src = os.path.join(root, "src")
    places = {}
    if not os.path.isdir(src):
        return places
    layers = sorted((source_layer_level(l), _tuple_rank(SOURCE_LAYERS, l), l) for l in os.listdir(src)
                    if os.path.isdir(os.path.join(src, l)) and source_layer_level(l) is not None)
    below = {layer: [l for lv, _, l in layers if lv < level] for level, _, layer in layers}
    for _, _, layer in layers:
        places[layer] = list(below[layer])
    # The config module first: it is the bottom of them all.
    order = sorted(bottom_up(modules), key=lambda m: m != "config")
    for name in order:
        folder = os.path.relpath(modules[name][0], src).replace(os.sep, "/")
        if folder.partition("/")[0] in below:
            reach = reachable(modules, name)
            places.setdefault(folder, [m if m == "config" else "core/" + m for m in order if m in reach])
    for _, _, layer in layers:
        top = os.path.join(src, layer)
        if layer in LAYER_LEVELS:
            levels = LAYER_LEVELS[layer]
            folders = sorted((_tuple_rank(levels, f), f) for f in [""] + _present(top)
                             if "/" not in f and layer_level(levels, f) is not None)
            named = [(rank, f"{layer}/{f}" if f else layer) for rank, f in folders]
            for rank, f in folders:
                lower = below[layer] + [n for r, n in named if r[0] < rank[0]]
                places[f"{layer}/{f}" if f else layer] = lower
                rooms = ROOM_LEVELS.get((layer, f))
                if not f or rooms is None:
                    continue
                present = sorted((_tuple_rank(rooms, r), r) for r in [""] + _present(os.path.join(top, f))
                                 if "/" not in r and layer_level(rooms, r) is not None)
                for room_rank, room in present:
                    places[f"{layer}/{f}/{room}" if room else f"{layer}/{f}"] = lower + [
                        f"{layer}/{f}/{r}" for rr, r in present if r and rr[0] < room_rank[0]]
        elif layer == "ui":
            folders = sorted((ui_level(f), f) for f in _present(top)
                             if ui_folder(f + "/x") == f and ui_level(f) is not None)
            ranked = sorted((level, _tuple_rank(UI_LEVELS, f), f) for level, f in folders)
            for level, _, f in ranked:
                places[f"ui/{f}"] = below["ui"] + [f"ui/{g}" for lv, _, g in ranked if lv < level]
    return places


def readme_text(folder, holds, may_include, below=""):
    """The README.md of a folder below src: its three lines, then the text
    below them (from its blank line on) as it was."""
    return (f"# {folder}\nHolds:{' ' + holds if holds else ''}\n"
            f"May include: {', '.join(may_include) or NOTHING}\n{below}")


def _text_below(old):
    """What a README holds below its three lines, from the blank line after
    them: the part that --write-readmes keeps as it is."""
    lines = old.split("\n")
    holds = next((i for i, line in enumerate(lines) if line.startswith("Holds:")), None)
    if holds is None:
        return ""
    rest = lines[holds + 2:]
    return "\n".join(rest) if rest and not rest[0].strip() else ""


def readme_problems(root, modules=None):
    """The faults of the folders' README.md files at root, as lines of text."""
    faults = []
    for folder, may_include in sorted(readme_places(root, modules).items()):
        path = os.path.join(root, "src", folder, README)
        named = f"src/{folder}/{README}"
        if not os.path.isfile(path):
            faults.append(f"src/{folder} stands on a level and has no {README}")
            continue
        with open(path, encoding="utf-8") as f:
            lines = f.read().rstrip("\n").split("\n")
        lines += [""] * (3 - len(lines))
        if lines[0].rstrip() != f"# {folder}":
            faults.append(f"{named}:1: the first line is not '# {folder}', the folder it stands in")
        if not lines[1].startswith("Holds:") or not lines[1][len("Holds:"):].strip():
            faults.append(f"{named}:2: the second line is not 'Holds: ' and what the folder holds")
        wanted = ", ".join(may_include) or NOTHING
        if not lines[2].startswith("May include:"):
            faults.append(f"{named}:3: the third line is not 'May include: {wanted}'")
        elif lines[2][len("May include:"):].strip() != wanted:
            faults.append(f"{named}:3: 'May include:{lines[2][len('May include:'):]}' is not what the order "
                          f"permits: '{wanted}' (--write-readmes writes it)")
        if lines[3:] and lines[3].strip():
            faults.append(f"{named}:4: more than the three lines with no blank line after them "
                          f"(the Holds line is one line)")
    return faults


def write_readmes(root):
    """Writes the first and the May include line of the README.md of every
    folder on a level, keeping its Holds line; the folders written."""
    modules = read_modules(root)
    if find_cycle(modules):
        return []
    written = []
    for folder, may_include in sorted(readme_places(root, modules).items()):
        path = os.path.join(root, "src", folder, README)
        holds = ""
        below = ""
        if os.path.isfile(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
            for line in old.split("\n"):
                if line.startswith("Holds:"):
                    holds = line[len("Holds:"):].strip()
                    break
            below = _text_below(old)
        else:
            old = None
        text = readme_text(folder, holds, may_include, below)
        if text != old:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            written.append(folder)
    return written


def problems(root):
    """The faults of the tree at root, as lines of text."""
    modules = read_modules(root)
    cycle = find_cycle(modules)
    if cycle:
        return ["module cycle: " + " -> ".join(cycle)]
    return source_layer_problems(root) + config_problems(modules) + [
        f"{os.path.relpath(path, root)}:{line}: module {name} includes {target}, which it does not depend on"
        for name, target, path, line in upward_includes(modules)
    ] + ui_problems(root) + layer_problems(root) + dialog_problems(root) + readme_problems(root, modules)


def object_place(relative):
    """The place in the order of a source below src: (layer, folder), the
    folder being the module for src/core and src/config, the window folder
    for src/ui and the layer's folder ("" for its own files) elsewhere."""
    parts = relative.replace(os.sep, "/").split("/")
    layer = parts[0]
    if layer == "config":
        return ("config", "config")
    if layer == "ui":
        return ("ui", ui_folder("/".join(parts[1:])) or "")
    return (layer, layer_place(layer, "/".join(parts[1:])))


def object_problems(root, build):
    """The calls of the built objects against the order, as lines of text."""
    modules = read_modules(root)

    def allowed(caller, definer):
        (low_layer, low), (high_layer, high) = definer, caller
        if {low_layer, high_layer} <= ENGINE_LAYERS:
            return high not in modules or low not in modules or low in reachable(modules, high)
        if low_layer != high_layer:
            below, above = source_layer_level(low_layer), source_layer_level(high_layer)
            return below is None or above is None or below < above
        if high_layer == "ui":
            below, above = ui_level(low), ui_level(high)
        elif high_layer in LAYER_LEVELS:
            below, above = place_levels(high_layer, low, high, LAYER_LEVELS[high_layer])
        else:
            return True
        return below is None or above is None or below < above

    def named(place):
        layer, folder = place
        return layer if layer == "config" or not folder else f"{layer}/{folder}"

    calls, count = module_order_objects.upward_calls(build, os.path.join(root, "src"), object_place, allowed)
    if count == 0:
        return [f"no object of src under {build}: build first, or give the build folder"]
    return [f"{os.path.relpath(path, build)}: {named(caller)} calls {symbol}, which only "
            f"{', '.join(named(d) for d in where)} define{'s' if len(where) == 1 else ''}, not below it"
            for caller, path, symbol, where in calls]


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--objects", metavar="BUILD", help="check the calls of the objects built in BUILD too")
    parser.add_argument("--order", action="store_true", help="print the modules from the bottom up")
    parser.add_argument("--write-readmes", action="store_true",
                        help="write the first and the May include line of every folder's README.md")
    args = parser.parse_args(argv)
    if args.write_readmes:
        for folder in write_readmes(args.root):
            print(f"wrote src/{folder}/{README}")
    faults = problems(args.root)
    if args.objects:
        faults += object_problems(os.path.abspath(args.root), os.path.abspath(args.objects))
    for fault in faults:
        print(fault)
    if args.order and not faults:
        for level, layer, uses in source_layer_order(args.root):
            print(f"src/{layer} (level {level}): {' '.join(uses)}".rstrip())
        modules = read_modules(args.root)
        for name in bottom_up(modules):
            print(f"{name}: {' '.join(sorted(modules[name][1]))}".rstrip())
        for level, folder, uses in ui_order(args.root):
            print(f"ui/{folder} (level {level}): {' '.join('ui/' + u for u in uses)}".rstrip())
        for (folder, target), mend in sorted(UI_KNOWN_CROSSINGS.items()):
            print(f"known crossing ui/{folder} -> ui/{target}: {mend}")
        for layer in sorted(LAYER_LEVELS):
            for index, names in enumerate(LAYER_LEVELS[layer]):
                print(f"{layer} (level {index}): {' '.join(layer + '/' + n if n else layer for n in names)}")
        for (layer, folder), levels in sorted(ROOM_LEVELS.items()):
            for index, names in enumerate(levels):
                print(f"{layer}/{folder} (room level {index}): "
                      f"{' '.join(f'{layer}/{folder}/{n}' if n else f'{layer}/{folder}' for n in names)}")
        for (layer, folder, target), mend in sorted(LAYER_KNOWN_CROSSINGS.items()):
            print(f"known crossing {layer}/{folder} -> {layer}/{target}: {mend}".replace("/ ", " "))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
