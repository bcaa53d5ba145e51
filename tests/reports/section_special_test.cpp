/*
 * Checks the blocks that the report's "special" section produces for a project without results,
 * for a real LRFD run and for hand-made records. The LRFD tests build records with combination()
 * and section_special_section(), send them through special_blocks(), and read the resulting tables
 * back as text. The nonlinear test edits the project's inputs instead and supplies no results.
 * Tables are looked up by title and many cells by column position, so a changed title, column
 * order or number format fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/special/lrfd_run.h"
#include "report_test_util.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using core::special::CombinationRecord;
using core::special::LrfdSectionRow;
using testing::example_project;
using testing::outline;
using testing::section_blocks;
using testing::table_titled;
using testing::texts;

// Two steps up from KELVARA_TEST_DATA: /r/tests/data gives /r/examples. A trailing slash would use
// up one of the steps.
const fs::path SECTION_SPECIAL_EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";
// Carries the "p: " mark that outline() puts before a paragraph, so it compares with outline
// entries, not with raw paragraph text.
const std::string FALLBACK = "p: No special analysis or LRFD result is configured for this project.";

// Files the records under the "lrfd" key and builds a report with "special" as the sole selected
// section, so the project's inputs and these records decide the blocks.
std::vector<Block> special_blocks(const core::Project& p, const std::vector<CombinationRecord>& lrfd) {
    SpecialResults special{{"lrfd", lrfd}};
    ReportSeams seams;
    // Expected cells such as "0.3" are written with a point, so the separator is set here and not
    // left to the seam's default.
    seams.decimal_point = ".";
    const Report report =
        build_report(p, nullptr, nullptr, std::vector<std::string>{"special"}, 1, false, &special, nullptr, seams);
    // ASSERT_EQ needs a function returning void, so this one can only record the failure and go
    // on; the check for an empty report below keeps report[0] in range.
    EXPECT_EQ(report.size(), 1u);
    return report.empty() ? std::vector<Block>{} : report[0].blocks;
}

// One section's row with a fixed shear check, 1.0 against 10.0 for a ratio of 0.1. The pass flags
// keep their defaults, which the table shows as "OK"; tests that want "FAIL" clear them
// afterwards.
LrfdSectionRow section_special_section(std::int64_t n, double dev_moment, std::optional<double> phiMn, double phi_moment = 0.9) {
    LrfdSectionRow s;
    s.section = n;
    s.dev_moment = dev_moment;
    s.phiMn = phiMn;
    s.phi_moment = phi_moment;
    s.phi_shear = 0.75;
    s.dev_shear = 1.0;
    s.phiVn = 10.0;
    // The ratio is stored only for a positive capacity: 5 against 10.0 gives 0.5, while nullopt
    // must not be dereferenced and 0.0 must not divide. In both of those cases util_moment keeps
    // its default.
    if (phiMn && *phiMn > 0) s.util_moment = dev_moment / *phiMn;
    s.util_shear = 0.1;
    return s;
}

// Here phi_moment (0.8) differs from the combination's phi_flexure (0.9), so a φ flexure cell of
// 0.8 proves which of the two was read. per_section stays empty until a test fills it.
CombinationRecord combination(const std::string& name, double dev_moment, std::optional<double> phiMn) {
    CombinationRecord r;
    r.combination.name = name;
    r.combination.phi_flexure = 0.9;
    r.combination.phi_shear = 0.85;
    r.dev_moment = dev_moment;
    r.phiMn = phiMn;
    r.phi_moment = 0.8;
    r.dev_shear = 2.0;
    r.phiVn = 20.0;
    r.top_deflection = 0.01;
    r.top_slope = 0.002;
    return r;
}

TEST(SpecialSection, FallbackAndSelection) {
    // The LRFD example before any run: no results and no axial thrusts.
    const core::Project p = example_project("lrfd_pipe.kelv");
    EXPECT_EQ(outline(section_blocks(p, "special")), std::vector<std::string>{FALLBACK});
    // Not selected: no section at all, not even the paragraph.
    const Report report = build_report(p, nullptr, nullptr, std::vector<std::string>{"loads"});
    for (const Section& s : report) EXPECT_NE(s.key, "special");
}

TEST(SpecialSection, LrfdExampleRun) {
    const std::unique_ptr<api::Session> s = api::Session::open_file((SECTION_SPECIAL_EXAMPLES / "lrfd_pipe.kelv").string());
    s->run();
    ASSERT_TRUE(s->results().lrfd.has_value());
    const auto& lrfd = *s->results().lrfd;
    // An empty list would let the row loop below pass without comparing anything.
    ASSERT_FALSE(lrfd.empty());
    const std::vector<Block> blocks = special_blocks(s->project(), lrfd);
    const Table t = table_titled(blocks, "LRFD Capacity Check — Results");
    // Other tests read these columns by index: 1 to 5 are the flexure cells and 13 is Converged.
    EXPECT_EQ(t.headers, (std::vector<std::string>{"Combination", "φ flexure", "Dev M (kN·m)", "φMn (kN·m)", "M D/C",
                                                   "M", "φ shear", "Dev V (kN)", "φVn (kN)", "V D/C", "V",
                                                   "Top y (m)", "Top rotation (rad)", "Converged"}));
    // Stops the test on a mismatch, because the loop indexes the table's rows by the record's
    // position.
    ASSERT_EQ(t.rows.size(), lrfd.size());
    for (std::size_t i = 0; i < lrfd.size(); ++i) {
        EXPECT_EQ(cell_text(t.rows[i][0]), lrfd[i].combination.name);
        EXPECT_EQ(cell_text(t.rows[i][13]), lrfd[i].converged ? "yes" : "NO");
    }
    // The per-section table has one row for each section of each combination, so its length is the
    // sum over all records.
    std::size_t section_rows = 0;
    for (const auto& r : lrfd) section_rows += r.per_section.size();
    ASSERT_GT(section_rows, 0u);
    EXPECT_EQ(table_titled(blocks, "LRFD Capacity Check — Per Section").rows.size(), section_rows);
    const std::vector<std::string> parts = outline(blocks);
    EXPECT_EQ(std::count(parts.begin(), parts.end(), FALLBACK), 0);
}

TEST(SpecialSection, LrfdRowsByCase) {
    struct Case {
        const char* name;
        CombinationRecord record;
        std::vector<std::string> moment_cells;  // φ flexure, Dev M, φMn, M D/C, M, Converged
    };
    // Without convergence the demand shows as a dash, the ratio is blank and the verdict is "n/c",
    // but the capacity of 100 is still printed.
    CombinationRecord not_converged = combination("NC", 50, 100.0);
    not_converged.converged = false;
    CombinationRecord failing = combination("F", 150, 100.0);
    failing.moment_pass = false;
    // Section 1 gives 1/10 = 0.1. Section 2 has a moment of 5 against no capacity, which counts as
    // an infinite ratio and governs. The verdict stays "OK" because it follows the combination's
    // flag.
    CombinationRecord zero_cap = combination("Z", 5, 100.0);
    zero_cap.per_section = {section_special_section(1, 1, 10.0), section_special_section(2, 5, 0.0)};
    // Section 2 governs with 5/10 = 0.5 over 0.1, so its factor 0.75 replaces the combination's
    // 0.8. Dev M and φMn still come from the combination, whose own ratio would be 0.05.
    CombinationRecord own_phi = combination("P", 5, 100.0);
    own_phi.per_section = {section_special_section(1, 1, 10.0, 0.9), section_special_section(2, 5, 10.0, 0.75)};
    const std::vector<Case> cases = {
        {"not converged", not_converged, {"0.8", "—", "100", "", "n/c", "NO"}},
        {"converged without capacity", combination("NA", 50, std::nullopt), {"0.8", "50", "", "", "n/a", "yes"}},
        {"failing", failing, {"0.8", "150", "100", "1.5", "FAIL", "yes"}},
        {"zero capacity governs", zero_cap, {"0.9", "5", "100", "∞", "OK", "yes"}},
        {"governing section's own factor", own_phi, {"0.75", "5", "100", "0.5", "OK", "yes"}},
    };
    const core::Project p = example_project("lrfd_pipe.kelv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = texts(table_titled(special_blocks(p, {c.record}), "LRFD Capacity Check — Results"));
        ASSERT_EQ(rows.size(), 1u);
        const auto& r = rows[0];
        EXPECT_EQ((std::vector<std::string>{r[1], r[2], r[3], r[4], r[5], r[13]}), c.moment_cells);
    }
}

TEST(SpecialSection, PerSectionRowsGroupedByCombination) {
    CombinationRecord a = combination("A", 5, 100.0);
    a.per_section = {section_special_section(1, 1, 10.0), section_special_section(2, 5, 10.0)};
    CombinationRecord b = combination("B", 5, 100.0);
    b.per_section = {section_special_section(1, 2, 10.0), section_special_section(2, 3, 10.0)};
    // The ratio here is only 3/10 = 0.3, so the "FAIL" expected in the last row can come from
    // nothing but this flag.
    b.per_section[1].moment_pass = false;
    const core::Project p = example_project("lrfd_pipe.kelv");
    const std::vector<Block> blocks = special_blocks(p, {a, b});
    const auto rows = texts(table_titled(blocks, "LRFD Capacity Check — Per Section"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{rows[0][0], rows[1][0], rows[2][0], rows[3][0]}),
              (std::vector<std::string>{"A", "A", "B", "B"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"B", "2", "0.9", "3", "10", "0.3", "0.75", "1", "10", "0.1", "FAIL",
                                                 "OK"}));
    // A section without a capacity of a kind was not checked for it: "n/a",
    // never the "OK" of its stored flag; with a capacity but no flag, "FAIL".
    CombinationRecord c = combination("C", 5, 100.0);
    c.per_section = {section_special_section(1, 1, std::nullopt), section_special_section(2, 3, 10.0)};
    c.per_section[0].phiVn.reset();
    c.per_section[1].moment_pass = false;
    const auto unchecked = texts(table_titled(special_blocks(p, {c}), "LRFD Capacity Check — Per Section"));
    ASSERT_EQ(unchecked.size(), 2u);
    EXPECT_EQ((std::vector<std::string>{unchecked[0][10], unchecked[0][11]}), (std::vector<std::string>{"n/a", "n/a"}));
    EXPECT_EQ((std::vector<std::string>{unchecked[1][10], unchecked[1][11]}), (std::vector<std::string>{"FAIL", "OK"}));
    // Without section checks: the results table only.
    EXPECT_EQ(outline(special_blocks(p, {combination("C", 1, 2.0)})),
              std::vector<std::string>{"table: LRFD Capacity Check — Results"});
}

// The M column reads the combination's overall flag while M D/C reads the
// governing section: an OK beside a D/C above 1 is spelled out.
TEST(SpecialSection, VerdictContradictingRatioIsSpelledOut) {
    CombinationRecord r = combination("Strength I", 5, 100.0);
    // Section 2 gives 12/10 = 1.2 and governs, while the combination's own 5/100 would pass and
    // its flag is left at the default.
    r.per_section = {section_special_section(1, 1, 10.0), section_special_section(2, 12, 10.0)};
    const core::Project p = example_project("lrfd_pipe.kelv");
    const std::vector<Block> blocks = special_blocks(p, {r});
    const auto row = texts(table_titled(blocks, "LRFD Capacity Check — Results"))[0];
    EXPECT_EQ(row[4], "1.2");
    EXPECT_EQ(row[5], "OK");
    // The order counts too: the explaining paragraph stands between the results table and the
    // per-section table.
    EXPECT_EQ(outline(blocks),
              (std::vector<std::string>{"table: LRFD Capacity Check — Results",
                                        "p: Combination Strength I: the flexure verdict OK follows the combination's "
                                        "overall pass flag, but its governing section 2 gives D/C 1.2.",
                                        "table: LRFD Capacity Check — Per Section"}));
}

TEST(SpecialSection, NonlinearEiInputs) {
    struct Case {
        const char* name;
        std::string units, mode;
        std::int64_t thrust_mode;
        std::vector<double> thrusts;
        std::vector<std::string> outline;
        std::vector<std::vector<std::string>> inputs, values;
        std::string value_header;
    };
    const std::string inputs = "table: Nonlinear EI / Interaction Inputs";
    const std::string values = "table: Axial Thrust Values";
    // The inputs table appears either for the nonlinear mode or for stored thrusts, as the
    // conventional cases show. Only thrust mode 3 converts its values, 150000 becoming 150 kips;
    // modes 1 and 7 print them as stored.
    const std::vector<Case> cases = {
        {"nonlinear mode without thrusts", "SI", "nonlinear_ei", 3, {}, {inputs},
         {{"Axial-thrust mode", "axial thrusts — manual"}, {"Requested count", "1"}}, {}, ""},
        {"forces in US shown in kips", "US", "conventional", 3, {150000}, {inputs, values},
         {{"Axial-thrust mode", "axial thrusts — manual"}, {"Requested count", "1"}}, {{"1", "150"}},
         "Value (kips)"},
        {"capacity factors as stored", "SI", "conventional", 1, {0.2, -0.5}, {inputs, values},
         {{"Axial-thrust mode", "capacity factors — manual"}, {"Requested count", "1"}}, {{"1", "0.2"}, {"2", "-0.5"}},
         "Value (capacity factor)"},
        {"unknown mode shown as stored", "SI", "conventional", 7, {0.2}, {inputs, values},
         {{"Axial-thrust mode", "7"}, {"Requested count", "1"}}, {{"1", "0.2"}}, "Value (capacity factor)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, since the lines below overwrite its options and thrusts.
        core::Project p = example_project("rc_pile_nonlinear.kelv");
        p.options.units = c.units;
        p.options.mode = c.mode;
        p.nonlinear_ei.axial_thrust_mode = c.thrust_mode;
        // Held at 1 even where a case stores two thrusts: "Requested count" repeats this field,
        // while the values table lists each stored entry.
        p.nonlinear_ei.n_axial_thrusts = 1;
        p.nonlinear_ei.axial_thrusts.clear();
        for (double x : c.thrusts) p.nonlinear_ei.axial_thrusts.push_back({x, 0.0});
        const std::vector<Block> blocks = section_blocks(p, "special");
        EXPECT_EQ(outline(blocks), c.outline);
        EXPECT_EQ(texts(table_titled(blocks, "Nonlinear EI / Interaction Inputs")), c.inputs);
        // Cases without thrusts expect no values table, which the outline comparison has already
        // confirmed.
        if (c.values.empty()) continue;
        const Table t = table_titled(blocks, "Axial Thrust Values");
        EXPECT_EQ(t.headers, (std::vector<std::string>{"No.", c.value_header}));
        EXPECT_EQ(texts(t), c.values);
    }
}

}  // namespace
}  // namespace kelvara::reports
