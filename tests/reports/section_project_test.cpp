// The project information and program options sections, through the
// builder with a pinned clock and decimal separator.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "reports/content/build_report.h"

namespace kelvara::reports {
namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Both steps up are purely lexical, so the macro has to name a directory two levels below the root
// and end without a slash: "/r/tests/data" gives "/r/examples", while "/r/tests/data/" would give
// "/r/tests/examples".
const fs::path EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

// 2026-03-05 14:07 local time, whatever the machine's time zone.
std::chrono::system_clock::time_point fixed_time() {
    // Zero-initialised so that the seconds and the fields not set below hold no garbage when
    // mktime reads them.
    std::tm t{};
    // tm_year counts from 1900, so this stores 126.
    t.tm_year = 2026 - 1900;
    // Months count from 0, so 2 is March; the day of the month below counts from 1.
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    // A negative value lets mktime work out whether daylight saving applies on that date. A fixed
    // 0 or 1 could move the hour in some zones.
    t.tm_isdst = -1;
    // mktime reads the fields as local time, so the instant differs between zones but prints as
    // 14:07 once it is turned back into local time. That is what the "Generated" row is compared
    // with.
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Builds a report from one section key and returns its single table. The reference points into the
// static report below, so the next call invalidates it: read or copy what is needed from one table
// before asking for another.
const Table& only_table(const core::Project& project, const char* key, const char* point = ".") {
    // Static so that the returned reference outlives the call; a local report would leave it
    // dangling.
    static Report report;
    ReportSeams seams;
    seams.clock = fixed_time;
    seams.decimal_point = point;
    // The null pointers stand for an absence of run results and model: these two sections are
    // built from the project alone.
    report = build_report(project, nullptr, nullptr, std::vector<std::string>{key}, 1, false, nullptr, nullptr, seams);
    // EXPECT is used because the ASSERT macros need a function returning void. If the report is
    // empty, at(0) below throws, and std::get throws if the block is no table, so a wrong shape
    // still fails the test.
    EXPECT_EQ(report.size(), 1u);
    EXPECT_EQ(report.at(0).blocks.size(), 1u);
    return std::get<Table>(report.at(0).blocks.at(0));
}

// "num:" marks a number cell, "int:" a whole number, nothing a text.
std::string describe(const Cell& c) {
    // The prefix keeps the kind of cell visible in a plain string comparison: a number 2.54
    // becomes "num:2.54", while the same characters stored as text stay "2.54".
    if (std::holds_alternative<Num>(c)) return "num:" + cell_text(c);
    if (std::holds_alternative<std::int64_t>(c)) return "int:" + cell_text(c);
    return cell_text(c);
}

// Flattens a table into label and value pairs in row order, checking on the way that each row has
// two cells and a text label. Callers can then compare a whole table, order included, with one
// EXPECT_EQ.
Pairs rows_of(const Table& t) {
    Pairs out;
    for (const Row& r : t.rows) {
        EXPECT_EQ(r.size(), 2u);
        EXPECT_TRUE(std::holds_alternative<std::string>(r.at(0)));
        out.emplace_back(cell_text(r.at(0)), describe(r.at(1)));
    }
    return out;
}

// Returns the first row with this label, so a repeated label further down would go unnoticed here;
// the tests that compare all rows cover that.
std::string value_of(const Table& t, const std::string& item) {
    for (const auto& [k, v] : rows_of(t))
        if (k == item) return v;
    // A marker instead of an empty string, so that an absent row is told apart from a row with an
    // empty value.
    return "<missing>";
}

TEST(ProjectSection, NewProjectShowsDashesTimeAndProgram) {
    const Table& t = only_table(core::Project{}, "project");
    EXPECT_EQ(t.title, "Project Information");
    EXPECT_EQ(t.headers, (std::vector<std::string>{"Item", "Value"}));
    const std::string dash = "\u2014";
    // The comparison covers the order as well as the values. The time comes from the pinned clock,
    // and a field left empty in the project is shown as a dash.
    const Pairs expected = {{"Project Title", dash}, {"Company", dash},  {"Project Name", dash},
                            {"Job Number", dash},    {"Client", dash},   {"Engineer", dash},
                            {"Date", dash},          {"Notes", dash},    {"Generated", "2026-03-05 14:07"},
                            {"Program", "Kelvara"}};
    EXPECT_EQ(rows_of(t), expected);
}

TEST(ProjectSection, FilledFieldsAreShownAsEntered) {
    core::Project p;
    p.info.title = "Pier 4";
    p.info.company = "ACME";
    p.info.date = "5 March";
    // A single space counts as filled in: it is expected back unchanged, whereas the client, never
    // set here, becomes a dash.
    p.info.notes = " ";
    const Table& t = only_table(p, "project");
    EXPECT_EQ(value_of(t, "Project Title"), "Pier 4");
    EXPECT_EQ(value_of(t, "Company"), "ACME");
    EXPECT_EQ(value_of(t, "Date"), "5 March");
    EXPECT_EQ(value_of(t, "Notes"), " ");
    EXPECT_EQ(value_of(t, "Client"), "\u2014");
}

TEST(OptionsSection, RowsOfADefaultProject) {
    const Table& t = only_table(core::Project{}, "options");
    EXPECT_EQ(t.title, "Options");
    EXPECT_EQ(t.headers, (std::vector<std::string>{"Option", "Value"}));
    // These 29 rows are the base that the slope test further down counts from. The prefixes
    // matter: increments and iterations are whole numbers, the tolerance and the limit are number
    // cells, and the switches are plain text.
    const Pairs expected = {
        {"Analysis mode", "Conventional Analysis"},
        {"Unit system", "SI"},
        {"Loading type", "Static loading"},
        {"Pile increments", "int:100"},
        {"Max iterations", "int:500"},
        {"Convergence tolerance (m)", "num:1e-05"},
        {"Deflection limit (m)", "num:2.54"},
        {"P-Delta effects", "yes"},
        {"Shear deformation", "no"},
        {"Use load-test data", "no"},
        {"Extend p-y curves to maximum displacement", "no"},
        {"Layering correction (Georgiadis)", "yes"},
        {"Layering correction across same soil type", "yes"},
        {"Include batter/slope", "no"},
        {"Use p/y modifiers", "no"},
        {"Include tip shear", "no"},
        {"Include tip moment", "no"},
        {"Include side-resistance moment", "no"},
        {"Distributed load \u2014 shared", "no"},
        {"Distributed load \u2014 per load case", "no"},
        {"Soil movement \u2014 shared", "no"},
        {"Soil movement \u2014 per load case", "no"},
        {"Concentrated loads \u2014 shared", "no"},
        {"Concentrated loads \u2014 per load case", "no"},
        {"Variable pile length enabled", "no"},
        {"Stiffness matrix enabled", "no"},
        {"Pushover enabled", "no"},
        {"Buckling enabled", "no"},
        {"Shear demand enabled", "no"},
    };
    EXPECT_EQ(rows_of(t), expected);
}

TEST(OptionsSection, SettingsAndTheirPrintedValues) {
    using Edit = void (*)(core::Project&);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        Edit edit;
        const char* point;
        const char* item;
        const char* expected;
    };
    // A tolerance or limit of zero or below is replaced by a default, printed as text with
    // "(default)" instead of as a number cell. The defaults agree across units: 1e-05 in times
    // 0.0254 is 2.54e-07 m, and 100 in is 2.54 m. A stored 2.54 remains a number without the
    // remark, so the choice depends on the sign of the stored value, not on equality with the
    // default.
    const std::vector<Case> cases = {
        {"cyclic with cycles", [](core::Project& p) { p.options.loading_type = "cyclic"; }, ".", "Loading type",
         "Cyclic loading (N = 100)"},
        {"static ignores cycles", [](core::Project& p) { p.options.n_cycles = 7; }, ".", "Loading type",
         "Static loading"},
        {"unknown loading type as stored", [](core::Project& p) { p.options.loading_type = "seismic"; }, ".",
         "Loading type", "seismic"},
        {"LRFD mode", [](core::Project& p) { p.options.mode = "lrfd"; }, ".", "Analysis mode", "LRFD Analysis"},
        {"nonlinear EI mode", [](core::Project& p) { p.options.mode = "nonlinear_ei"; }, ".", "Analysis mode",
         "Nonlinear EI Only"},
        {"unknown mode as stored", [](core::Project& p) { p.options.mode = "other"; }, ".", "Analysis mode", "other"},
        {"zero tolerance in SI", [](core::Project& p) { p.options.convergence_tol = 0.0; }, ".",
         "Convergence tolerance (m)", "2.54e-07 (default)"},
        {"zero tolerance with a comma", [](core::Project& p) { p.options.convergence_tol = 0.0; }, ",",
         "Convergence tolerance (m)", "2,54e-07 (default)"},
        {"negative limit in SI", [](core::Project& p) { p.options.deflection_limit = -1.0; }, ".",
         "Deflection limit (m)", "2.54 (default)"},
        {"positive tolerance in US",
         [](core::Project& p) {
             // Changing the unit system converts nothing: the stored 1e-05 is now read as inches,
             // and only the label and the defaults change.
             p.options.units = "US";
             p.options.convergence_tol = 1e-05;
         },
         ".", "Convergence tolerance (in)", "num:1e-05"},
        {"zero tolerance in US",
         [](core::Project& p) {
             p.options.units = "US";
             p.options.convergence_tol = 0.0;
         },
         ".", "Convergence tolerance (in)", "1e-05 (default)"},
        {"zero limit in US",
         [](core::Project& p) {
             p.options.units = "US";
             p.options.deflection_limit = 0.0;
         },
         ".", "Deflection limit (in)", "100 (default)"},
        {"stored value equal to the default", [](core::Project& p) { p.options.deflection_limit = 2.54; }, ",",
         "Deflection limit (m)", "num:2,54"},
        {"shear demand from the special settings", [](core::Project& p) { p.special.shear_demand_enabled = true; },
         ".", "Shear demand enabled", "yes"},
        {"shear demand from the options", [](core::Project& p) { p.options.compute_shear_demand = true; }, ".",
         "Shear demand enabled", "yes"},
        {"pushover", [](core::Project& p) { p.options.compute_pushover = true; }, ".", "Pushover enabled", "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh project for each case keeps one edit from leaking into the next.
        core::Project p;
        c.edit(p);
        EXPECT_EQ(value_of(only_table(p, "options", c.point), c.item), c.expected);
    }
}

TEST(OptionsSection, SlopeRowsOnlyWithBatterAndSlope) {
    struct Case {
        const char* name;
        bool left_enabled;
        std::optional<double> left;
        bool in_direction;
        // The last four rows expected once the option is on.
        Pairs tail;
    };
    const std::vector<Case> cases = {
        {"left side off", false, 12.5, true,
         {{"Ground slope (deg)", "num:10"},
          {"Ground slope - left side (deg)", "10 (same as right side)"},
          {"Slope is in the direction of loading", "yes"},
          {"Pile batter (deg)", "num:-2.5"}}},
        {"left side on", true, 12.5, false,
         {{"Ground slope (deg)", "num:10"},
          {"Ground slope - left side (deg)", "num:12.5"},
          {"Slope is in the direction of loading", "no"},
          {"Pile batter (deg)", "num:-2.5"}}},
        {"left side on without angle", true, std::nullopt, true,
         {{"Ground slope (deg)", "num:10"},
          {"Ground slope - left side (deg)", "10 (same as right side)"},
          {"Slope is in the direction of loading", "yes"},
          {"Pile batter (deg)", "num:-2.5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p;
        p.ground_slope_angle = 10.0;
        p.pile_batter_angle = -2.5;
        p.slope_left_enabled = c.left_enabled;
        // Without an angle the project keeps its own initial value, and the expected text falls
        // back to the right side's 10 degrees even though the left side is enabled.
        if (c.left) p.ground_slope_angle_left = *c.left;
        p.slope_in_direction_of_loading = c.in_direction;
        // The angles are already set here, yet no slope row appears: the option alone decides.
        EXPECT_EQ(rows_of(only_table(p, "options")).size(), 29u);
        p.options.incl_batter_slope = true;
        const Pairs rows = rows_of(only_table(p, "options"));
        // An ASSERT, because the iterator arithmetic below needs at least 29 rows.
        ASSERT_EQ(rows.size(), 33u);
        // The four slope rows follow the 29 ordinary ones, so 29 + 4 = 33. Only this tail is
        // compared; the ordinary rows have their own test.
        EXPECT_EQ(Pairs(rows.begin() + 29, rows.end()), c.tail);
    }
}

TEST(ProjectAndOptionsSections, ExampleProject) {
    const std::unique_ptr<api::Session> s = api::Session::open_file((EXAMPLES / "lrfd_pipe.kelv").string());
    const Table& info = only_table(s->project(), "project");
    EXPECT_EQ(value_of(info, "Project Title"), "LRFD design check of a steel pipe pile");
    // This call replaces the static report, so the first table must not be read after this point.
    const Table& options = only_table(s->project(), "options");
    EXPECT_EQ(value_of(options, "Analysis mode"), "LRFD Analysis");
    EXPECT_EQ(value_of(options, "Convergence tolerance (m)"), "num:1e-05");
}

}  // namespace
}  // namespace kelvara::reports
