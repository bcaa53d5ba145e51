// One file of a batch: every way a file can end, each told by its status,
// and run_one never throwing whatever the file does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/batch/batch_fixture.h"
#include "core/base/errors.h"
#include "core/batch/batch_run.h"

namespace kelvara::core::batch {
namespace {

using kelvara::testing::TempDir;
using kelvara::testing::write_file;
using test::write_project;

// One LRFD combination: dead load only, one factor per load category.
Map combination() {
    // All 13 factors start at 0.0 so that assigning index 0 writes to an element that exists; a
    // load of any other category is multiplied by zero.
    List f(13, Value(0.0));
    f[0] = 1.25;
    return Map{{"name", "Strength I"}, {"factors", f}};
}

// Edits the options map in place, so it has to run inside the callback given to write_project,
// before the project is written to disk.
void mode(Map& m, const char* md) { m["options"].as_map().set("mode", md); }

TEST(RunOne, LoaderFailuresBecomeTheStatus) {
    TempDir dir;
    const std::string txt = (dir / "project.txt").string();
    // The content is an empty JSON object, so the status asserted below must come from the
    // extension and not from the parser.
    write_file(txt, "{}");
    BatchRecord r = run_one(txt);
    EXPECT_EQ(r.status, "Unsupported file: unsupported file type (Kelvara project files: *.kelv)");
    EXPECT_EQ(r.file, "project.txt");
    EXPECT_EQ(r.path, txt);
    EXPECT_EQ(r.nlc, 0);
    // One expectation covers five optionals: it fails as soon as any of them holds a value. A file
    // that never loaded reports neither maxima nor units.
    EXPECT_FALSE(r.y_top || r.mmax || r.units || r.length_unit || r.moment_unit);

    const std::string broken_path = (dir / "broken.kelv").string();
    write_file(broken_path, "{\"options\": {\"units\": \"SI\",}");
    r = run_one(broken_path);
    ASSERT_EQ(r.note_lines.size(), 1u) << r.status;
    EXPECT_EQ(r.status, "Invalid project data: " + r.note_lines[0]);
    EXPECT_FALSE(r.units);

    // Validation: a heading line, then one problem per line; the status
    // shows the first problem.
    const std::string is_invalid = write_project(dir, "invalid.json", [](Map& m) {
        // Three options get words where numbers belong. Each gives one problem line, which
        // together with the heading makes the four note lines expected below.
        Map& o = m["options"].as_map();
        o.set("n_increments", "many");
        o.set("max_iterations", "often");
        o.set("convergence_tol", "tiny");
    });
    r = run_one(is_invalid);
    ASSERT_EQ(r.note_lines.size(), 4u) << r.status;
    EXPECT_EQ(r.note_lines[0], "Invalid project data:");
    EXPECT_EQ(r.status, "Invalid project data: " + r.note_lines[1].substr(0, 80));

    // A file that is not there: the kind of the operating-system error and
    // the cause in a reader's words, not the system's own form (the row
    // names the file).
    const std::string missing_path = (dir / "a_folder_name_long_enough_to_be_cut" / "missing.kelv").string();
    // The parent folder is missing as well, and its long name would show up in the status if the
    // path were part of the message.
    r = run_one(missing_path);
    EXPECT_EQ(r.status, "FileNotFoundError: No such file or directory.");
    EXPECT_EQ(r.file, "missing.kelv");
    // A refusal of the program's own, cut to 60 characters.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.kelv");
    // The link's own name has an accepted extension, so the refusal depends on what it points to.
    // /dev/zero has no end, so a reader that simply read to the end of the file would never
    // return.
    r = run_one((dir / "zero.kelv").string());
    // The sentence is exactly 60 characters long, so the cut keeps it whole, full stop included.
    EXPECT_EQ(r.status, "OSError: " + std::string("it is not an ordinary file but a device, a pipe or a socket.").substr(0, 60));
    EXPECT_GT(r.sec, 0.0);
}

TEST(RunOne, ValidationMessageLinesAreCutByCodePoints) {
    TempDir dir;
    // A format version of two-byte characters makes a long message line;
    // the status keeps 80 characters of it, not 80 bytes.
    const std::string p = write_project(dir, "v.kelv", [](Map& m) {
        // One hundred times the two bytes C3 A9 gives 200 bytes but only 100 characters, so a cut
        // at 80 bytes and one at 80 characters end in different places.
        std::string s;
        for (int i = 0; i < 100; ++i) s += "\xC3\xA9";
        m.set("format_version", s);
    });
    const BatchRecord r = run_one(p);
    ASSERT_FALSE(r.note_lines.empty()) << r.status;
    // Picks the line that the status quotes: the first problem when a heading stands above it,
    // otherwise the only line.
    const std::string& note_line = r.note_lines[r.note_lines.size() >= 2 ? 1 : 0];
    ASSERT_GT(note_line.size(), 100u);
    // Walks the line one character at a time: i counts bytes and n characters. Each pass takes a
    // lead byte and then skips the continuation bytes (10xxxxxx), so an é moves i by 2 and n by 1.
    // The cut therefore never falls inside a character.
    std::size_t i = 0, n = 0;
    while (i < note_line.size() && n < 80) {
        ++i;
        while (i < note_line.size() && (static_cast<unsigned char>(note_line[i]) & 0xC0) == 0x80) ++i;
        ++n;
    }
    EXPECT_EQ(r.status, "Invalid project data: " + note_line.substr(0, i));
}

TEST(RunOne, TheRunGateStopsAFileAndListsItsFindings) {
    TempDir dir;
    const std::string p = write_project(dir, "gate.json", [](Map& m) {
        List& layer_list = m["layers"].as_list();
        // Layer 1 points to soil 7 and the copy below to soil -1. Both count as having no
        // material, so one finding lists the two layers, and the copy with the empty name is
        // reported by its position as Layer 2.
        layer_list[0].as_map().set("soil_idx", 7);
        Map second_layer = layer_list[0].as_map();
        second_layer.set("name", "");
        second_layer.set("soil_idx", -1);
        layer_list.push_back(second_layer);
    });
    const BatchRecord r = run_one(p);
    EXPECT_EQ(r.status.rfind("Input error: ", 0), 0u) << r.status;
    EXPECT_NE(r.status.find("LAYER-NO-MATERIAL"), std::string::npos) << r.status;
    ASSERT_FALSE(r.note_lines.empty());
    bool gate_row = false;
    // Searches all the notes for the full message, because other findings may stand beside it; the
    // status carries only the codes.
    for (const std::string& c : r.note_lines)
        gate_row |= c == "ERROR LAYER-NO-MATERIAL: These layers have no soil material assigned: Layer 1, Layer 2.";
    EXPECT_TRUE(gate_row);
    // A file stopped at the gate leaves its units empty, while the section-only mode tested next
    // fills them in without running a load case.
    EXPECT_FALSE(r.units);
    EXPECT_EQ(r.nlc, 0);

    // The check's own errors come before the gate's in the notes; the
    // status names each code once, in character order.
    const std::string q = write_project(
        dir, "order.json",
        [](Map& m) {
            List& soils = m["soils"].as_list();
            soils[0].as_map()["params"].as_map().set("cu", 0.0);
            // The soil is copied after its cu was set to zero, so two soils have no strength, yet
            // the status below names the code once.
            soils.push_back(soils[0]);
            List& layer_list = m["layers"].as_list();
            Map second_layer = layer_list[0].as_map();
            second_layer.set("soil_idx", 1);
            Map third = layer_list[0].as_map();
            // Index 9 lies beyond the two soils, which adds the gate's finding to the check's own.
            // In the status L sorts before S, while the notes still begin with the SOIL finding.
            third.set("soil_idx", 9);
            layer_list.push_back(second_layer);
            layer_list.push_back(third);
        },
        "soft_clay.json");
    const BatchRecord s = run_one(q);
    EXPECT_EQ(s.status, "Input error: LAYER-NO-MATERIAL, SOIL-STRENGTH-ZERO");
    ASSERT_FALSE(s.note_lines.empty());
    EXPECT_EQ(s.note_lines.front().rfind("ERROR SOIL-STRENGTH-ZERO: ", 0), 0u) << s.note_lines.front();
}

TEST(RunOne, ModesThatRunNoLoadCase) {
    TempDir dir;
    BatchRecord r = run_one(write_project(dir, "ei.json", [](Map& m) { mode(m, "nonlinear_ei"); }));
    EXPECT_EQ(r.status, "Section only: use M-phi / Interaction");
    EXPECT_EQ(r.nlc, 0);
    EXPECT_EQ(r.units, "SI");
    EXPECT_EQ(r.length_unit, "m");
    EXPECT_EQ(r.moment_unit, "kN\xC2\xB7m");

    r = run_one(write_project(dir, "lrfd.json", [](Map& m) {
        mode(m, "lrfd");
        // Combinations alone are not enough for this mode: lrfd_project below adds a load as well,
        // and with it the analysis runs.
        m.set("lrfd_cases", List{combination()});
    }));
    EXPECT_EQ(r.status, "Input error: define LRFD loads and combinations");
}

// An LRFD analysis of fixed rows.
class FixedLrfdService final : public LrfdService {
public:
    // Returned unchanged by run_lrfd, so a test can edit single rows between two runs of the same
    // file.
    std::vector<LrfdRow> rows;
    bool cancel_after = false;
    // Keeps what run_one handed to the check. It is mutable because check_lrfd is const in the
    // interface.
    mutable std::vector<Map> checked_rows;

    bool exhaust = false;

    std::vector<LrfdRow> run_lrfd(const Project&, bool include_profiles) const override {
        EXPECT_TRUE(include_profiles);
        if (exhaust) throw std::bad_alloc();
        // Sets the shared cancel flag and still returns complete rows, so a caller can notice the
        // cancel only by looking at the flag after the analysis. The test that uses this has to
        // clear the flag itself.
        if (cancel_after) CANCEL_EVENT.set();
        return rows;
    }
    std::vector<model_check::CheckFinding> check_lrfd(const std::vector<Map>& results) const override {
        checked_rows = results;
        return {model_check::CheckFinding::warning("LRFD-CAPACITY", "Combinations over capacity.")};
    }
};

// The index is the number a status quotes, as in "LC 8", and an empty abort text means that the
// case was not aborted.
runs::LoadCaseResult load_case_result(std::int64_t idx, bool converged, const char* abort, double y, double m) {
    runs::LoadCaseResult lc;
    lc.index = idx;
    lc.solve.converged = converged;
    lc.solve.abort_reason = abort;
    lc.top_deflection = y;
    lc.max_moment = m;
    return lc;
}

// Eight combinations; 2, 5 and 7 exceed a capacity, 8 did not converge
// and would fail its moment check, 3 fails a check without capacity.
FixedLrfdService eight_combinations() {
    FixedLrfdService s;
    for (std::int64_t i = 1; i <= 8; ++i) {
        LrfdRow b;
        b.result.set("name", "C" + std::to_string(i));
        b.result.set("converged", i != 8);
        b.result.set("phiMn", 500.0);
        b.result.set("moment_pass", i != 2 && i != 8);
        // Only 5 and 7 have a shear capacity; 3 would fail one it lacks.
        b.result.set("phiVn", i == 5 || i == 7 ? Value(300.0) : Value());
        b.result.set("shear_pass", i != 3 && i != 5 && i != 7);
        // Moments are negative on purpose: combination 8 has y = 0.08 and m = -80, so a maximum of
        // 80.0 appears only if absolute values are compared.
        b.case_result = load_case_result(i, i != 8, "", 0.01 * static_cast<double>(i), -10.0 * static_cast<double>(i));
        s.rows.push_back(b);
    }
    return s;
}

std::string lrfd_project(const TempDir& dir) {
    return write_project(dir, "lrfd.kelv", [](Map& m) {
        mode(m, "lrfd");
        m.set("lrfd_loads", List{Map{{"name", "D"}, {"shear", 10.0}}});
        m.set("lrfd_cases", List{combination()});
    });
}

TEST(RunOne, LrfdRowsGiveTheCasesAndTheCapacityVerdict) {
    TempDir dir;
    const std::string p = lrfd_project(dir);
    FixedLrfdService s = eight_combinations();
    // Combination 8 did not converge: the status says so first.
    BatchRecord r = run_one(p, s);
    EXPECT_EQ(r.status, "not converged LC 8");
    EXPECT_EQ(r.nlc, 8);
    // The check receives every row, including the one that did not converge, and its finding is
    // placed last in the notes.
    EXPECT_EQ(s.checked_rows.size(), 8u);
    EXPECT_EQ(r.note_lines.back(), "WARNING LRFD-CAPACITY: Combinations over capacity.");

    // Once it converges (and passes), three combinations fail their checks.
    s.rows[7].result.set("converged", true);
    s.rows[7].result.set("moment_pass", true);
    s.rows[7].case_result->solve.converged = true;
    r = run_one(p, s);
    // The three are 2, which fails its moment check, and 5 and 7, which fail in shear. Combination
    // 3 also has a false shear_pass but no phiVn, so it is not counted.
    EXPECT_EQ(r.status, "LRFD capacity FAIL: 3/8 combinations");
    ASSERT_TRUE(r.y_top && r.mmax);
    EXPECT_DOUBLE_EQ(*r.y_top, 0.08);
    EXPECT_DOUBLE_EQ(*r.mmax, 80.0);
    EXPECT_EQ(r.units, "SI");

    // A row without a result adds no load case; an aborted one hides the
    // capacity count.
    s.rows[3].case_result.reset();
    s.rows[5].case_result->solve.abort_reason = "excessive_deflection";
    r = run_one(p, s);
    EXPECT_EQ(r.nlc, 7);
    EXPECT_EQ(r.status, "aborted LC 6");
}

TEST(RunOne, FailuresOfTheAnalysisBecomeTheStatus) {
    TempDir dir;
    const std::string p = lrfd_project(dir);
    // The program's own LRFD analysis carries the project through.
    BatchRecord r = run_one(p);
    EXPECT_EQ(r.status, "OK");
    EXPECT_GT(r.nlc, 0);
    EXPECT_EQ(r.units, "SI");

    // A cancel found after a finished analysis.
    FixedLrfdService s = eight_combinations();
    s.cancel_after = true;
    r = run_one(p, s);
    // The flag outlives the run, so it must be cleared before the next one or that run would see a
    // cancel too.
    CANCEL_EVENT.clear();
    EXPECT_EQ(r.status, "Cancelled");
    // All eight rows were returned, but a cancelled file reports none of them.
    EXPECT_EQ(r.nlc, 0);
    EXPECT_FALSE(r.y_top || r.mmax);

    // Memory that ran out is said in words, naming the file.
    FixedLrfdService exhausted;
    exhausted.exhaust = true;
    r = run_one(p, exhausted);
    EXPECT_EQ(r.status, "MemoryError: not enough memory to analyse lrfd.kelv");

    // A cancel while the load cases run.
    {
        test::CancelScope cancel;
        r = run_one(test::RUNS + "sand.json");
    }
    // A cancel that interrupts the load cases gives a prefix and a message, whereas one found
    // afterwards gives the bare word "Cancelled". Code that looks for cancelled files has to know
    // both forms.
    EXPECT_EQ(r.status, "Dibatalkan: Analysis cancelled by the user.");
}

TEST(RunOne, StatusFromTheLoadCaseResults) {
    // Stands in the results of cases that were switched off. If it reached a maximum the
    // comparison would fail, since NaN equals nothing, not even itself.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TableRow {
        const char* label;
        std::vector<runs::LoadCaseResult> case_results;
        std::string status;
        std::optional<double> y_top, mmax;
    };
    // In the second entry cases 2 and 5 are aborted and 3 did not converge, so only 1 and 4 count
    // towards the maxima: 0.02 from -0.02 and 7.0 from -7.0. The 9.0 of case 5 is left out
    // although it converged. An abort outranks a missing convergence, and "not_run" is an abort
    // reason that is not reported as an abort.
    const std::vector<TableRow> cases = {
        {"none", {}, "no load cases", {}, {}},
        {"aborted before unconverged",
         {load_case_result(1, true, "", 0.01, 5.0), load_case_result(2, false, "singular", 0.0, 0.0), load_case_result(3, false, "", 0.3, 90.0),
          load_case_result(4, true, "", -0.02, -7.0), load_case_result(5, true, "excessive_deflection", 9.0, 9.0)},
         "aborted LC 2,5",
         0.02,
         7.0},
        {"unconverged", {load_case_result(1, true, "", 0.01, 5.0), load_case_result(3, false, "", 0.3, 90.0)}, "not converged LC 3", 0.01, 5.0},
        {"off cases count in nlc only",
         {load_case_result(1, false, "not_run", nan, nan), load_case_result(2, true, "", -0.004, 12.5)},
         "OK",
         0.004,
         12.5},
        {"every case off", {load_case_result(1, false, "not_run", nan, nan), load_case_result(2, false, "not_run", nan, nan)},
         "no load cases run", {}, {}},
        {"no clean case", {load_case_result(1, false, "", 0.1, 1.0)}, "not converged LC 1", {}, {}},
    };
    for (const TableRow& b : cases) {
        BatchRecord r;
        batch::detail::summarize_results(r, b.case_results);
        EXPECT_EQ(r.status, b.status) << b.label;
        EXPECT_EQ(r.nlc, static_cast<std::int64_t>(b.case_results.size())) << b.label;
        // Exact comparison is fine here, as the values pass through without arithmetic other than
        // the sign. Two empty optionals compare equal, which covers the entries without a usable
        // case.
        EXPECT_EQ(r.y_top, b.y_top) << b.label;
        EXPECT_EQ(r.mmax, b.mmax) << b.label;
    }
}

TEST(RunOne, FileNameIsTheLastComponent) {
    // Slash, backslash and the drive colon all end a folder part, whatever system the test runs
    // on, and a path that ends in a separator has an empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Projects\\Pile one\\a.kelv", "a.kelv"},
        {"/home/u/p/b.json", "b.json"},
        {"mixed/dir\\c.vdx", "c.vdx"},
        {"C:d.kelv", "d.kelv"},
        {"e.kelv", "e.kelv"},
        {"folder/", ""},
    };
    for (const auto& [path_list, base_name] : cases) EXPECT_EQ(batch::detail::file_basename(path_list), base_name) << path_list;
}

TEST(RunOne, TheRecordAsAMapKeepsItsKeyOrder) {
    BatchRecord r;
    r.file = "a.kelv";
    r.path = "x/a.kelv";
    r.status = "OK";
    r.note_lines = {"WARNING X: y"};
    std::vector<std::string> lookup_key;
    // Without a second argument the path is included. The three unit keys are missing because the
    // record has no units yet.
    for (const auto& [k, v] : to_map(r)) lookup_key.push_back(k);
    EXPECT_EQ(lookup_key, (std::vector<std::string>{"file", "path", "nlc", "y_top", "mmax", "status", "sec", "catatan"}));
    r.units = "US";
    r.length_unit = "in";
    r.moment_unit = "in\xC2\xB7lbs";
    lookup_key.clear();
    // Passing false leaves out the path, and the units now set are appended at the end.
    const Map m = to_map(r, false);
    for (const auto& [k, v] : m) lookup_key.push_back(k);
    EXPECT_EQ(lookup_key, (std::vector<std::string>{"file", "nlc", "y_top", "mmax", "status", "sec", "catatan", "units",
                                               "length_unit", "moment_unit"}));
    // An empty maximum keeps its key with a none value, unlike an empty unit, whose key is
    // dropped.
    EXPECT_TRUE(m.at("y_top").is_none());
}

}  // namespace
}  // namespace kelvara::core::batch
