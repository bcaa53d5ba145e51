// Independent readers of a written workbook: openpyxl, asked through a
// small Python script for what it sees, and LibreOffice, which turns the
// first sheet into CSV. Each is looked for once; a test skips only when its
// reader is not installed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/base/json.h"
#include "core/base/value.h"
#include "support/temp_dir.h"

namespace kelvara::reports::testing {

struct CommandResult {
    int code = -1;
    std::string out;  // standard output and standard error together
};

inline std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline CommandResult run_reader_command(const std::string& line) {
    CommandResult res;
    FILE* pipe = ::popen((line + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return res;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) res.out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    res.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return res;
}

// A Python that has openpyxl: the one on the path first, then the system's.
inline const std::optional<std::string>& openpyxl_python() {
    static const std::optional<std::string> found = []() -> std::optional<std::string> {
        for (const char* py : {"python3", "/usr/bin/python3"})
            if (run_reader_command(std::string(py) + " -c 'import openpyxl'").code == 0) return std::string(py);
        return std::nullopt;
    }();
    return found;
}

inline bool have_soffice() {
    static const bool found = run_reader_command("command -v soffice").code == 0;
    return found;
}

// What openpyxl reads from a workbook, as JSON. Any warning of openpyxl is
// an error: a workbook it has to mend is a failure.
inline constexpr const char* OPENPYXL_DUMP = R"PY(
import json, sys, warnings
warnings.simplefilter("error")
import openpyxl
from openpyxl.utils import get_column_letter

def colour(c):
    return None if c is None or c.rgb is None or not isinstance(c.rgb, str) else c.rgb

def style(cell):
    b = cell.border.left
    return {"font": cell.font.name, "size": cell.font.sz, "bold": bool(cell.font.b),
            "colour": colour(cell.font.color), "fill": cell.fill.fill_type,
            "fill_colour": colour(cell.fill.fgColor) if cell.fill.fill_type else None,
            "edge": b.style, "edge_colour": colour(b.color) if b.style else None,
            "edges": [s.style for s in (cell.border.left, cell.border.right, cell.border.top, cell.border.bottom)],
            "horizontal": cell.alignment.horizontal, "vertical": cell.alignment.vertical,
            "wrap": bool(cell.alignment.wrap_text)}

wb = openpyxl.load_workbook(sys.argv[1])
out = {"creator": wb.properties.creator, "modified_by": wb.properties.lastModifiedBy,
       "title": wb.properties.title, "sheets": []}
for ws in wb.worksheets:
    ps = ws.page_setup
    fit = ws.sheet_properties.pageSetUpPr
    sheet = {"name": ws.title, "merged": sorted(str(r) for r in ws.merged_cells.ranges),
             "freeze": ws.freeze_panes, "filter": ws.auto_filter.ref,
             "print_rows": ws.print_title_rows, "orientation": ps.orientation,
             "fit": bool(fit is not None and fit.fitToPage),
             "fit_wide": 1 if ps.fitToWidth is None else int(ps.fitToWidth),
             "fit_tall": 1 if ps.fitToHeight is None else int(ps.fitToHeight),
             "grid": ws.sheet_view.showGridLines is not False,
             "heights": {str(r): ws.row_dimensions[r].height for r in (1, 2)},
             "widths": {}, "cells": [], "styles": []}
    for c in range(1, ws.max_column + 1):
        d = ws.column_dimensions.get(get_column_letter(c))
        sheet["widths"][get_column_letter(c)] = None if d is None or not d.customWidth else d.width
    for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
        sheet["cells"].append([[c.data_type, c.value] for c in row])
        sheet["styles"].append([style(c) for c in row])
    out["sheets"].append(sheet)
print(json.dumps(out))
)PY";

// openpyxl's view of the workbook; a failed test and a none value when it
// cannot read it.
inline core::Value read_with_openpyxl(const std::filesystem::path& xlsx) {
    kelvara::testing::TempDir dir;
    kelvara::testing::write_file(dir / "dump.py", OPENPYXL_DUMP);
    const CommandResult res = run_reader_command(*openpyxl_python() + " " + shell_quote((dir / "dump.py").string()) + " " +
                                          shell_quote(xlsx.string()));
    EXPECT_EQ(res.code, 0) << res.out;
    if (res.code != 0) return {};
    return core::from_json(res.out);
}

// The first sheet as LibreOffice's CSV (UTF-8, comma, texts quoted when
// they need it); empty and a failed test when it cannot convert.
inline std::string first_sheet_csv(const std::filesystem::path& xlsx) {
    kelvara::testing::TempDir dir;
    const std::string profile = "file://" + (dir / "profile").string();
    const CommandResult res =
        run_reader_command("timeout 180 soffice --headless " + shell_quote("-env:UserInstallation=" + profile) +
                    " --convert-to csv --outdir " + shell_quote((dir / "out").string()) + " " +
                    shell_quote(xlsx.string()));
    const auto csv = dir / "out" / (xlsx.stem().string() + ".csv");
    EXPECT_TRUE(std::filesystem::exists(csv)) << res.out;
    return kelvara::testing::read_file(csv);
}

}  // namespace kelvara::reports::testing
