"""Tests of tools/check_module_order.py: the order of the layers of src, of
the engine's modules and of the window layer's folders as committed, and the
faults it must find in small trees of its own."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import check_module_order  # noqa: E402


def add_readmes(root):
    """Gives every folder on a level of the tree at root its README.md, as a
    maintainer keeps them, so that a tree made for another fault has none of
    these."""
    for folder in check_module_order.write_readmes(root):
        path = os.path.join(root, "src", folder, "README.md")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace("Holds:\n", f"Holds: what src/{folder} holds\n"))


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
    add_readmes(root)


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

    def test_config_stands_below_every_engine_module(self):
        self.assertEqual(check_module_order.read_modules(ROOT)["config"][1], [])
        cases = [
            ("config depending on the base", "kelvara_base spdlog::spdlog", {"l.cpp": '#include "core/base/log.h"\n'},
             ["src/config depends on module base: config stands below every engine module"]),
            ("config including the base without depending on it", "", {"l.cpp": '#include "core/base/log.h"\n'},
             ["module config includes base, which it does not depend on"]),
        ]
        for what, deps, files, expected in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, {"base": ("", {}), "config": (deps, files)})
                faults = check_module_order.problems(root)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, wanted in zip(faults, expected):
                    self.assertIn(wanted, fault)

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


def make_ui_tree(root, files):
    """files: path below src/ui -> text."""
    for path, text in files.items():
        full = os.path.join(root, "src", "ui", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    add_readmes(root)


class WindowLayerTest(unittest.TestCase):
    def test_the_committed_window_layer_includes_only_downwards(self):
        self.assertEqual(check_module_order.ui_problems(ROOT), [])
        known = check_module_order.UI_KNOWN_CROSSINGS
        for level, folder, uses in check_module_order.ui_order(ROOT):
            self.assertIsNotNone(level, folder)
            for used in uses:
                if (folder, used) not in known:
                    self.assertLess(check_module_order.ui_level(used), level, f"ui/{folder} uses ui/{used}")

    CASES = [
        # (what, files, expected faults as (folder, included folder or None, file name, line))
        ("downward includes, a subfolder of the canvas, a panel on the base",
         {"common/a.h": "",
          "canvas/section_drawing/d.h": '#include "ui/common/a.h"\n',
          "dialogs/pile_editor/e.cpp": '#include "ui/canvas/section_drawing/d.h"\n#include "ui/form_kit/f.h"\n',
          "panels/base/step_panel.h": '#include "ui/document/project_document.h"\n',
          "panels/sections/s.cpp": '#include "ui/panels/base/step_panel.h"\n#include "ui/dialogs/pile_editor/e.h"\n',
          "main_window/m.cpp": '#include "ui/panels/sections/s.h"\n#include "ui/live/l.h"\n'},
         []),
        ("an include of a higher level",
         {"runs/r.cpp": '// run\n#include "ui/main_window/main_window.h"\n'},
         [("runs", "main_window", "r.cpp", 2)]),
        ("the results browser opens the result dialogs, which open nothing above them",
         {"dialogs/results_browser/b.cpp": '#include "ui/dialogs/soil_charts/c.h"\n',
          "dialogs/soil_charts/c.cpp": '#include "ui/dialogs/results_browser/b.h"\n#include "ui/runs/w.h"\n'},
         [("dialogs/soil_charts", "dialogs/results_browser", "c.cpp", 1)]),
        ("one panel reading another, one dialog another, the canvas the p-y preview",
         {"panels/loading/l.cpp": '#include "ui/panels/sections/s.h"\n',
          "dialogs/soil_material/m.cpp": '#include "ui/dialogs/section_editor/e.h"\n',
          "canvas/c.cpp": '#include "ui/py_preview/p.h"\n'},
         [("canvas", "py_preview", "c.cpp", 1), ("dialogs/soil_material", "dialogs/section_editor", "m.cpp", 1),
          ("panels/loading", "panels/sections", "l.cpp", 1)]),
        ("the base of the panels below them, not above",
         {"panels/base/b.h": '#include "ui/panels/results/r.h"\n'},
         [("panels/base", "panels/results", "b.h", 1)]),
        ("a folder on no level",
         {"widgets/w.h": '#include "ui/common/a.h"\n'},
         [("widgets", None, None, None)]),
    ]

    def test_a_known_crossing_passes_by_name_and_one_gone_must_leave_the_list(self):
        known = {("canvas", "py_preview"): "mend it", ("runs", "live"): "mended already"}
        with tempfile.TemporaryDirectory() as root:
            make_ui_tree(root, {"canvas/c.cpp": '#include "ui/py_preview/p.h"\n#include "ui/panels/base/b.h"\n',
                                "runs/r.cpp": '#include "ui/document/d.h"\n'})
            faults = check_module_order.ui_problems(root, known)
            self.assertEqual(len(faults), 2, faults)
            self.assertTrue(any("ui/canvas includes ui/panels/base" in f for f in faults), faults)
            self.assertTrue(any(f.startswith("ui/runs no longer includes ui/live") for f in faults), faults)

    def test_faults(self):
        for what, files, expected in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_ui_tree(root, files)
                faults = check_module_order.ui_problems(root, {})
                self.assertEqual(len(faults), len(expected), faults)
                for folder, target, file, line in expected:
                    if target is None:
                        wanted = f"src/ui/{folder} stands on no level"
                    else:
                        wanted = f"/{file}:{line}: ui/{folder} includes ui/{target}, on "
                    self.assertEqual(sum(wanted in fault for fault in faults), 1, (wanted, faults))
                self.assertEqual(check_module_order.main(["--root", root]), 1 if expected else 0)



def make_files(root, files, readmes=True):
    """files: path below src -> text; readmes: whether every folder on a
    level gets its README.md (see add_readmes) besides."""
    for path, text in files.items():
        full = os.path.join(root, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    if readmes:
        add_readmes(root)


class LayerTest(unittest.TestCase):
    def test_the_committed_layers_include_only_downwards(self):
        self.assertEqual(check_module_order.layer_problems(ROOT), [])
        self.assertEqual(sorted(check_module_order.LAYER_LEVELS), ["api", "app", "drawing", "reports"])
        # The PDF writer's rooms are there, each on its level.
        _, places = check_module_order.layer_includes(ROOT, "reports")
        self.assertLessEqual({"pdf", "pdf/fonts", "pdf/file", "pdf/layout"}, places)

    CASES = [
        # (what, files, expected pieces of the faults)
        ("a module on the folders below it, and a folder's own files among themselves",
         {"reports/figures/f.cpp": '#include "reports/content/report_model.h"\n#include "api/session.h"\n',
          "reports/content/report_model.cpp": '#include "reports/content/report_plan.h"\n',
          "api/offscreen/o.cpp": '#include "api/text/command_error.h"\n',
          "api/mcp/m.cpp": '#include "api/session/session.h"\n#include "api/pipe/window_pipe.h"\n'},
         []),
        ("a folder on a module above it, two modules on one level",
         {"reports/content/c.cpp": '#include "reports/pdf/pdf_module.h"\n',
          "reports/figures/f.cpp": '// the writer\n#include "reports/pdf/w.h"\n',
          "api/session/s.cpp": '#include "api/mcp/mcp_tools.h"\n',
          "api/values/v.cpp": '#include "api/files/file_paths.h"\n'},
         ["src/api/session/s.cpp:1: api/session includes api/mcp, on a level above it",
          "src/api/values/v.cpp:1: api/values includes api/files, on its own level",
          "src/reports/figures/f.cpp:2: reports/figures includes reports/pdf, on its own level",
          "src/reports/content/c.cpp:1: reports/content includes reports/pdf, on a level above it"]),
        ("the report writers on the content and the shared parts, never on each other",
         {"reports/docx/d.cpp": '#include "reports/content/report_plan.h"\n#include "reports/common/export_common.h"\n'
                                '#include "reports/ooxml/ooxml_zip.h"\n#include "reports/xlsx/xlsx_parts.h"\n',
          "reports/html/h.cpp": '#include "reports/snapshot/report_snapshot_detail.h"\n',
          "reports/ooxml/z.cpp": '#include "reports/docx/docx_parts.h"\n',
          "reports/export/e.cpp": '#include "reports/docx/docx_writer.h"\n#include "reports/pdf/pdf_module.h"\n',
          "reports/r.cpp": ""},
         ["src/reports/docx/d.cpp:4: reports/docx includes reports/xlsx, on its own level",
          "src/reports/html/h.cpp:1: reports/html includes reports/snapshot, on its own level",
          "src/reports/ooxml/z.cpp:1: reports/ooxml includes reports/docx, on a level above it",
          "src/reports stands on no level"]),
        ("the drawing kit's scene builders and plot kit on its common parts, not on each other",
         {"drawing/canvas/c.cpp": '#include "drawing/common/palette.h"\n#include "drawing/plots/p.h"\n',
          "drawing/plots/p.cpp": '#include "drawing/common/number_text.h"\n',
          "drawing/common/n.cpp": '#include "drawing/canvas/draw_input.h"\n'},
         ["src/drawing/canvas/c.cpp:2: drawing/canvas includes drawing/plots, on its own level",
          "src/drawing/common/n.cpp:1: drawing/common includes drawing/canvas, on a level above it"]),
        ("the PDF writer's rooms on the rooms below them, its own files on them all",
         {"reports/pdf/file/s.cpp": '#include "reports/pdf/fonts/pdf_text_map.h"\n'
                                    '#include "reports/pdf/layout/pdf_pages.h"\n',
          "reports/pdf/fonts/f.cpp": '#include "reports/content/report_model.h"\n#include "reports/pdf/pdf_module.h"\n',
          "reports/pdf/layout/l.cpp": '#include "reports/pdf/file/pdf_file_sink.h"\n'
                                      '#include "reports/pdf/fonts/pdf_box_faces.h"\n',
          "reports/pdf/layout/m.cpp": '#include "reports/pdf/layout/pdf_items_detail.h"\n',
          "reports/pdf/pdf_writer.cpp": '#include "reports/pdf/layout/pdf_pages.h"\n'
                                        '#include "reports/pdf/pdf_module.h"\n',
          "reports/export/e.cpp": '#include "reports/pdf/pdf_module.h"\n',
          "reports/pdf/extra/x.cpp": ""},
         ["src/reports/pdf/file/s.cpp:2: reports/pdf/file includes reports/pdf/layout, on a level above it",
          "src/reports/pdf/fonts/f.cpp:2: reports/pdf/fonts includes reports/pdf, on a level above it",
          "src/reports/pdf/extra stands on no level of its folder's rooms (ROOM_LEVELS)"]),
        ("a folder on no level",
         {"app/tools/t.cpp": '#include "app/cli.h"\n', "drawing/d.cpp": ""},
         ["src/app/tools stands on no level", "src/drawing stands on no level"]),
    ]

    def test_faults(self):
        for what, files, expected in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_files(root, files)
                faults = check_module_order.layer_problems(root, known={})
                self.assertEqual(len(faults), len(expected), faults)
                for wanted in expected:
                    self.assertEqual(sum(wanted in fault for fault in faults), 1, (wanted, faults))
                with mock.patch.object(check_module_order, "LAYER_KNOWN_CROSSINGS", {}):
                    self.assertEqual(check_module_order.main(["--root", root]), 1 if expected else 0)

    def test_a_known_crossing_passes_by_name_and_one_gone_must_leave_the_list(self):
        known = {("reports", "content", "pdf"): "mend it", ("api", "session", "mcp"): "mended already"}
        with tempfile.TemporaryDirectory() as root:
            make_files(root, {"reports/content/c.cpp": '#include "reports/pdf/pdf_module.h"\n',
                              "api/session/s.cpp": '#include "api/text/reply.h"\n'})
            faults = check_module_order.layer_problems(root, known=known)
            self.assertEqual(faults, ["api/session no longer includes api/mcp: remove it from LAYER_KNOWN_CROSSINGS"])


class SourceLayerTest(unittest.TestCase):
    def test_the_committed_layers_of_src_include_only_downwards(self):
        self.assertEqual(check_module_order.source_layer_problems(ROOT), [])
        order = check_module_order.source_layer_order(ROOT)
        self.assertEqual(sorted(layer for _, layer, _ in order),
                         ["api", "app", "config", "core", "drawing", "reports", "ui"])
        for level, layer, uses in order:
            for used in uses:
                self.assertLess(check_module_order.source_layer_level(used), level, f"src/{layer} uses {used}/")

    def test_the_reports_include_nothing_of_the_window(self):
        # The report figures draw with the drawing kit, below both.
        level = check_module_order.source_layer_level
        self.assertLess(level("drawing"), level("reports"))
        self.assertLess(level("reports"), level("ui"))

    CASES = [
        # (what, files, expected pieces of the faults)
        ("every layer on the layers below it, includes of its own and of no layer",
         {"core/base/b.cpp": '#include "config/c.h"\n#include "core/base/b.h"\n',
          "drawing/canvas/c.cpp": '#include "core/project/records.h"\n#include <qcustomplot.h>\n',
          "reports/figures/f.cpp": '#include "drawing/canvas/schematic.h"\n#include "api/session.h"\n',
          "ui/canvas/v.cpp": '#include "drawing/canvas/draw_input.h"\n#include "reports/content/report_model.h"\n',
          "app/entry.cpp": '#include "reports/export/report_commands.h"\n#include "qcustomplot/x.h"\n'},
         []),
        ("the reports on the window, the drawing kit on the reports and on its neighbour",
         {"reports/figures/f.cpp": '// a figure\n#include "ui/canvas/schematic.h"\n',
          "drawing/plots/p.cpp": '#include "reports/content/report_model.h"\n#include "api/reply.h"\n',
          "core/base/b.h": '#include "api/session.h"\n'},
         ["src/reports/figures/f.cpp:2: src/reports includes ui/, on a level above it",
          "src/drawing/plots/p.cpp:1: src/drawing includes reports/, on a level above it",
          "src/drawing/plots/p.cpp:2: src/drawing includes api/, on its own level",
          "src/core/base/b.h:1: src/core includes api/, on a level above it"]),
        ("a layer on no level",
         {"widgets/w.cpp": '#include "core/base/b.h"\n'},
         ["src/widgets stands on no level of the layers' order"]),
    ]

    def test_faults(self):
        for what, files, expected in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_files(root, files)
                faults = check_module_order.source_layer_problems(root)
                self.assertEqual(len(faults), len(expected), faults)
                for wanted in expected:
                    self.assertEqual(sum(wanted in fault for fault in faults), 1, (wanted, faults))
                with mock.patch.object(check_module_order, "LAYER_KNOWN_CROSSINGS", {}):
                    self.assertEqual(check_module_order.main(["--root", root]), 1 if expected else 0)


class DialogTest(unittest.TestCase):
    def test_the_committed_layers_below_the_window_open_no_dialog(self):
        self.assertEqual(check_module_order.dialog_problems(ROOT), [])

    CASES = [
        # (what, files, expected faults)
        ("the window opens dialogs, the layers below draw and compute without them",
         {"ui/common/dialogs.h": '#include <QMessageBox>\n',
          "ui/dialogs/d/d.cpp": '#include <QDialog>\n#include <QFileDialog>\n',
          "app/entry.cpp": '#include <QApplication>\n',
          "drawing/plots/p.cpp": '#include <QMenu>\n#include <QFileInfo>\n// QMessageBox is not opened here\n',
          "reports/figures/f.cpp": '#include <QDialogButtonBox_like.h>\n#include "ui_like/QMessageBox"\n'},
         []),
        ("a message box in the drawing kit, a file dialog in the figures, a dialog in the engine",
         {"drawing/common/d.h": '#pragma once\n#include <QMessageBox>\n',
          "drawing/plots/p.cpp": '#include <QMenu>\n#  include <QtWidgets/QFileDialog>\n',
          "reports/figures/f.cpp": '#include <QFileDialog>\n',
          "core/base/b.cpp": '#include <QInputDialog>\n',
          "api/a.cpp": '#include <QDialog>\n'},
         ["src/api/a.cpp:1: src/api includes <QDialog>: only the window opens dialogs",
          "src/core/base/b.cpp:1: src/core includes <QInputDialog>: only the window opens dialogs",
          "src/drawing/common/d.h:2: src/drawing includes <QMessageBox>: only the window opens dialogs",
          "src/drawing/plots/p.cpp:2: src/drawing includes <QFileDialog>: only the window opens dialogs",
          "src/reports/figures/f.cpp:1: src/reports includes <QFileDialog>: only the window opens dialogs"]),
    ]

    def test_faults(self):
        for what, files, expected in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_files(root, files)
                self.assertEqual(check_module_order.dialog_problems(root), expected)


def readme(folder, may_include, holds="what the folder holds"):
    """The README.md of a folder below src, in its three lines."""
    return f"# {folder}\nHolds: {holds}\nMay include: {may_include}\n"


class ReadmeTest(unittest.TestCase):
    def test_the_committed_folders_say_what_they_may_include(self):
        self.assertEqual(check_module_order.readme_problems(ROOT), [])
        places = check_module_order.readme_places(ROOT)
        self.assertLessEqual({"config", "core", "core/solver", "api/session", "reports/pdf", "reports/pdf/layout",
                              "ui/dialogs/section_editor", "ui/panels/base", "app"}, set(places))
        # Folders that only group others, or lie inside one, stand on no level.
        self.assertFalse({"ui/dialogs", "ui/panels", "drawing/canvas/three_d", "core/soil_models/laws"} & set(places))

    # A tree of every kind of folder, each README as it should be. A module
    # may include what its DEPS reach through another module, a folder the
    # folders of its layer on the levels below (not those beside it), a room
    # the rooms below it; folders that are not there are not named.
    TREE = {
        "config/CMakeLists.txt": "kelvara_module(config DEPS spdlog::spdlog)\n",
        "config/README.md": readme("config", "nothing of the project"),
        "core/README.md": readme("core", "config"),
        "core/base/CMakeLists.txt": "kelvara_module(base DEPS kelvara_config)\n",
        "core/base/README.md": readme("core/base", "config"),
        "core/units/CMakeLists.txt": "kelvara_module(units DEPS kelvara_base)\n",
        "core/units/README.md": readme("core/units", "config, core/base"),
        "core/units/tables/t.h": "",
        "api/README.md": readme("api", "config, core"),
        "api/text/README.md": readme("api/text", "config, core"),
        "api/values/README.md": readme("api/values", "config, core, api/text"),
        "api/files/README.md": readme("api/files", "config, core, api/text"),
        "api/session/README.md": readme("api/session", "config, core, api/text, api/values, api/files"),
        "reports/README.md": readme("reports", "config, core, api"),
        "reports/content/README.md": readme("reports/content", "config, core, api"),
        "reports/pdf/README.md": readme("reports/pdf", "config, core, api, reports/content, reports/pdf/fonts"),
        "reports/pdf/fonts/README.md": readme("reports/pdf/fonts", "config, core, api, reports/content"),
        "ui/README.md": readme("ui", "config, core, api, reports"),
        "ui/common/README.md": readme("ui/common", "config, core, api, reports"),
        "ui/dialogs/calculator/calculator_engine.h": "",
        "ui/dialogs/calculator/README.md": readme("ui/dialogs/calculator", "config, core, api, reports, ui/common"),
        "ui/dialogs/section_editor/README.md": readme("ui/dialogs/section_editor",
                                                      "config, core, api, reports, ui/common, ui/dialogs/calculator"),
    }

    CASES = [
        # (what, files changed in TREE (None: left out), expected pieces of the faults)
        ("every README in its place", {}, []),
        ("a module's README missing",
         {"core/units/README.md": None},
         ["src/core/units stands on a level and has no README.md"]),
        ("a README naming another folder, and one naming none",
         {"api/session/README.md": readme("api/sessions", "config, core, api/text, api/values, api/files"),
          "reports/pdf/fonts/README.md": readme("src/reports/pdf/fonts", "config, core, api, reports/content")},
         ["src/api/session/README.md:1: the first line is not '# api/session'",
          "src/reports/pdf/fonts/README.md:1: the first line is not '# reports/pdf/fonts'"]),
        ("a module naming only the DEPS it includes today, a dialog missing one below it",
         {"core/units/README.md": readme("core/units", "core/base"),
          "ui/dialogs/section_editor/README.md": readme("ui/dialogs/section_editor",
                                                        "config, core, api, reports, ui/common")},
         ["src/core/units/README.md:3: 'May include: core/base' is not what the order permits: 'config, core/base'",
          "src/ui/dialogs/section_editor/README.md:3: 'May include: config, core, api, reports, ui/common' is not"]),
        ("a folder naming one beside it, the bottom naming a layer, the right set out of order",
         {"api/values/README.md": readme("api/values", "config, core, api/text, api/files"),
          "config/README.md": readme("config", "core"),
          "reports/pdf/README.md": readme("reports/pdf", "config, core, api, reports/pdf/fonts, reports/content")},
         ["src/api/values/README.md:3: ", "src/config/README.md:3: ", "src/reports/pdf/README.md:3: "]),
        ("a Holds line empty, one run on to a second line, no May include line",
         {"ui/common/README.md": "# ui/common\nHolds:\nMay include: config, core, api, reports\n",
          "core/README.md": "# core\nHolds: the engine,\nits modules\nMay include: config\n",
          "api/text/README.md": "# api/text\nHolds: the texts\n"},
         ["src/ui/common/README.md:2: the second line is not 'Holds: '",
          "src/core/README.md:3: the third line is not 'May include: config'",
          "src/core/README.md:4: more than the three lines",
          "src/api/text/README.md:3: the third line is not 'May include: config, core'"]),
        ("text on how a folder is made below its three lines, after a blank line",
         {"core/units/README.md": readme("core/units", "config, core/base") + "\nThe factors.\n\nThe tables.\n"},
         []),
        ("text straight below the third line, with no blank line between",
         {"core/units/README.md": readme("core/units", "config, core/base") + "The factors.\n"},
         ["src/core/units/README.md:4: more than the three lines with no blank line after them"]),
    ]

    def make(self, root, changes):
        files = {**self.TREE, **changes}
        make_files(root, {path: text for path, text in files.items() if text is not None}, readmes=False)

    def test_faults(self):
        for what, changes, expected in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                self.make(root, changes)
                faults = check_module_order.readme_problems(root)
                self.assertEqual(len(faults), len(expected), faults)
                for wanted in expected:
                    self.assertEqual(sum(wanted in fault for fault in faults), 1, (wanted, faults))
                self.assertEqual(check_module_order.main(["--root", root]), 1 if expected else 0)

    def test_writing_mends_the_lines_the_order_gives_and_keeps_the_holds_line(self):
        with tempfile.TemporaryDirectory() as root:
            below = "\nHow the factors are kept.\n\n- one list\n"
            self.make(root, {"core/units/README.md": "# core/unit\nHolds: the two unit systems\nMay include: core/base\n",
                             "api/text/README.md": readme("api/text", "config") + below,
                             "ui/dialogs/calculator/README.md": None})
            with mock.patch("sys.stdout"):
                self.assertEqual(check_module_order.main(["--root", root, "--write-readmes"]), 1)
            src = os.path.join(root, "src")
            with open(os.path.join(src, "core", "units", "README.md"), encoding="utf-8") as f:
                self.assertEqual(f.read(), readme("core/units", "config, core/base", "the two unit systems"))
            # The text below the three lines stays as it was, line for line.
            with open(os.path.join(src, "api", "text", "README.md"), encoding="utf-8") as f:
                self.assertEqual(f.read(), readme("api/text", "config, core") + below)
            # A new README waits for its Holds line; every other passes.
            self.assertEqual(check_module_order.readme_problems(root),
                             ["src/ui/dialogs/calculator/README.md:2: the second line is not 'Holds: ' and what "
                              "the folder holds"])
            for path, text in self.TREE.items():
                if path.endswith("README.md") and "calculator" not in path and "api/text" not in path:
                    with open(os.path.join(src, path), encoding="utf-8") as f:
                        self.assertEqual(f.read(), text if "units" not in path
                                         else readme("core/units", "config, core/base", "the two unit systems"))


def make_build(root, sources, batches=()):
    """Compiles sources (path below src -> text) into objects of a build
    folder root/build with its compile_commands.json; each batch (a name and
    the paths it holds) is compiled as one unity file, as a batched build
    compiles a folder's sources."""
    compiler = shutil.which("c++") or shutil.which("g++")
    assert compiler, "a C++ compiler is needed to build the objects the check reads"
    make_files(root, sources)
    build = os.path.join(root, "build")
    os.makedirs(build)
    batched = {path for _, paths in batches for path in paths}
    units = [(os.path.join(root, "src", path), path.replace("/", "_") + ".o")
             for path in sources if path not in batched]
    for name, paths in batches:
        unity = os.path.join(build, f"unity_{name}_cxx.cxx")
        with open(unity, "w", encoding="utf-8") as f:
            f.writelines(f'#include "{os.path.join(root, "src", path)}"\n' for path in paths)
        units.append((unity, name + ".o"))
    entries = []
    for source, obj in units:
        command = [compiler, "-std=c++20", "-c", source, "-o", obj]
        subprocess.run(command, cwd=build, check=True)
        entries.append({"directory": build, "command": " ".join(command), "file": source})
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f)
    return build


class ObjectTest(unittest.TestCase):
    """Calls against the order, read from objects built from small trees."""

    CASES = [
        # (what, sources, unity batches, expected pieces of the faults)
        ("calls downwards, and an inline function each object holds itself",
         {"api/session/s.cpp": 'inline int twice(int x) { return 2 * x; }\nint level(int x) { return twice(x); }\n',
          "api/commands/c.cpp": 'inline int twice(int x) { return 2 * x; }\nint level(int);\n'
                                'int run(int x) { return level(x) + twice(x); }\n',
          "core/base/b.cpp": "int base_value() { return 1; }\n",
          "ui/main_window/m.cpp": "int run(int);\nint base_value();\nint go() { return run(base_value()); }\n"},
         (), []),
        ("the session calling a member the command folder defines",
         {"api/session/session.cpp": "struct Session { int command(int); };\n"
                                     "int check(Session& s) { return s.command(1); }\n",
          "api/commands/dispatch.cpp": "struct Session { int command(int); };\n"
                                       "int Session::command(int x) { return x; }\n"},
         (), ["api/session calls Session::command(int), which only api/commands defines"]),
        ("a batch of the history calling the commands, the engine calling the window",
         {"api/history/a.cpp": "int dispatch_line(int);\nint prove(int x) { return dispatch_line(x); }\n",
          "api/history/b.cpp": "int keep(int x) { return x; }\n",
          "api/commands/c.cpp": "int keep(int);\nint dispatch_line(int x) { return keep(x); }\n",
          "core/base/b.cpp": "int frame();\nint base_value() { return frame(); }\n",
          "ui/main_window/m.cpp": "int frame() { return 0; }\n"},
         [("src_api_history_0", ["api/history/a.cpp", "api/history/b.cpp"])],
         ["src_api_history_0.o: api/history calls dispatch_line(int), which only api/commands defines",
          "core/base calls frame(), which only ui/main_window defines"]),
        ("a room of the PDF writer calling one above it, the rooms above calling down",
         {"reports/pdf/fonts/o.cpp": "int report_font(int);\nint outlines(int x) { return report_font(x); }\n",
          "reports/pdf/layout/t.cpp": "int add_run(int);\nint report_font(int x) { return add_run(x); }\n",
          "reports/pdf/file/s.cpp": "int add_run(int x) { return x; }\n",
          "reports/pdf/w.cpp": "int report_font(int);\nint outlines(int);\n"
                               "int write(int x) { return report_font(x) + outlines(x); }\n"},
         (), ["reports/pdf/fonts calls report_font(int), which only reports/pdf/layout defines"]),
        ("one panel calling another, beside it on its level",
         {"ui/panels/loading/l.cpp": "int soil_rows();\nint load_rows() { return soil_rows(); }\n",
          "ui/panels/soil_params/s.cpp": "int soil_rows() { return 3; }\n"},
         (), ["ui/panels/loading calls soil_rows(), which only ui/panels/soil_params defines"]),
    ]

    def test_faults(self):
        for what, sources, batches, expected in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                build = make_build(root, sources, batches)
                faults = check_module_order.object_problems(root, build)
                self.assertEqual(len(faults), len(expected), faults)
                for wanted in expected:
                    self.assertEqual(sum(wanted in fault for fault in faults), 1, (wanted, faults))
                argv = ["--root", root, "--objects", build]
                self.assertEqual(check_module_order.main(argv), 1 if expected else 0)

    def test_a_build_without_objects_fails(self):
        with tempfile.TemporaryDirectory() as root:
            build = make_build(root, {})
            self.assertEqual(len(check_module_order.object_problems(root, build)), 1)
            self.assertEqual(check_module_order.main(["--root", root, "--objects", build]), 1)


if __name__ == "__main__":
    unittest.main()
