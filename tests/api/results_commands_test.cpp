// The commands that show results and section curves: profile, py, mphi and
// interaction, as users type them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/text/text_table.h"
#include "api_test_support.h"
#include "core/base/json.h"
#include "core/project/project_file.h"

namespace kelvara::api {
namespace {

using testing::fixture;

using core::Value;

// A 30 m elastic pipe in soft clay with two load cases.
core::Project clean_project() { return fixture("runs/soft_clay.json"); }

// The round reinforced-concrete pile with two thrusts for its diagram.
core::Project concrete_project() {
    core::Project p = fixture("runs/rc_pile_soft_clay.json");
    // Two thrusts, 0 and 1000, give the interaction table two rows; InteractionTable counts on
    // that.
    p.nonlinear_ei.axial_thrusts = {core::CurvePoint{0.0, 0.0}, core::CurvePoint{1000.0, 0.0}};
    return p;
}

// getline treats a line feed as a terminator, so "a\nb\n" gives two lines and no empty third one.
// row_count relies on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Splits on runs of whitespace, so the padding that aligns a table's columns does not matter. A
// cell containing a space would count as two words.
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The column heads of a table reply (the line after the title).
std::vector<std::string> heads(const Reply& r) { return words_of(lines_of(r.text).at(1)); }

// The table's rows: every line after the title and the header.
std::size_t row_count(const Reply& r) { return lines_of(r.text).size() - 2; }

// gtest builds a new fixture for each test, so each one starts with its own session, already run
// in SetUp. Tests may therefore alter the results without affecting others. Tests that must see a
// session before its run use plain TEST instead.
class ResultCommands : public ::testing::Test {
protected:
    void SetUp() override { s.run(); }
    // Counts the nodes of the first load case, the one the profile command shows by default. It
    // needs the results, so it is valid only after the run.
    std::size_t nodes() const { return (*s.results().load_cases)[0].solve.depth.size(); }
    Session s{clean_project()};
};

// The title lists each column with its unit, the header the bare names. Showing a table is a read:
// the session stays unmodified and gains no undo step.
TEST_F(ResultCommands, ProfileWithoutWordsShowsTheFirstCaseEveryNode) {
    const Reply r = s.command("profile");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(lines_of(r.text).at(0), "Load case 1 (depth m, y m, moment kN\u00b7m, shear kN, soil_p kN/m)");
    EXPECT_EQ(heads(r), (std::vector<std::string>{"depth", "y", "moment", "shear", "soil_p"}));
    EXPECT_EQ(row_count(r), nodes());
    EXPECT_EQ(r.data, Value(s.profile()));
    EXPECT_FALSE(s.modified());
    EXPECT_EQ(s.undo_count(), 0u);
}

// The positional number wins over the named one, so "profile 2 lc=3" shows case 2. A number such
// as 2.0 is accepted because its value is whole.
TEST_F(ResultCommands, ProfileLoadCaseWords) {
    const struct {
        const char* line;
        std::int64_t lc;
    } cases[] = {{"profile 2 lc=3", 2}, {"profile lc=2", 2}, {"profile 2.0", 2}, {"profile lc=1", 1}};
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        ASSERT_TRUE(r.ok) << c.line << ": " << r.text;
        EXPECT_EQ(r.data.as_map().at("lc"), Value(c.lc)) << c.line;
        // rfind with position 0 can match only at the start, so a result of 0 means the title has
        // this prefix. The closing " (" keeps case 1 from matching a title for case 10.
        EXPECT_EQ(lines_of(r.text).at(0).rfind("Load case " + std::to_string(c.lc) + " (", 0), 0u) << c.line;
    }
}

// With 101 nodes, a step of 10 keeps the head and the tip; a step of 3 ends
// at node 99.
TEST_F(ResultCommands, ProfileEveryThinsTheRowsNotTheData) {
    // The row counts below hold for exactly 101 nodes, so a changed fixture should stop here with
    // a clear message.
    ASSERT_EQ(nodes(), 101u);
    const core::Map profile = s.profile();
    const core::List& depth = profile.at("depth").as_list();
    const struct {
        const char* line;
        std::size_t rows;
        std::size_t last;
    } cases[] = {
        {"profile every=10", 11, 100}, {"profile every=3", 34, 99},
        {"profile every=1", 101, 100},  {"profile every=200", 1, 0},
    };
    // Rows are taken from node 0 upwards in steps. A step of 3 reaches 0, 3, up to 99, which is 34
    // rows; a step of 200 passes the end at once and leaves the head alone. The data must equal
    // the full profile in each case.
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        ASSERT_TRUE(r.ok) << c.line << ": " << r.text;
        EXPECT_EQ(row_count(r), c.rows) << c.line;
        EXPECT_EQ(words_of(lines_of(r.text).back()).at(0), cell_text(depth[c.last])) << c.line;
        EXPECT_EQ(r.data, Value(s.profile())) << c.line;
    }
    // Choosing columns narrows the table in the same way as the step does, again without touching
    // the data.
    const Reply whole = s.command("profile every=10 cols=y");
    EXPECT_EQ(whole.data, Value(s.profile()));
}

// Names ignore case and surrounding spaces, and empty pieces between commas are skipped. Depth
// comes first whether asked for or not and is not repeated, so ",,ES,,depth," gives depth and es.
// Other repeats are kept, as y,y shows. An empty list means the default columns.
TEST_F(ResultCommands, ProfileColumns) {
    const struct {
        const char* line;
        std::vector<std::string> columns;
    } cases[] = {
        {"profile cols=\"Y, Slope\"", {"depth", "y", "slope"}},
        {"profile cols=depth", {"depth"}},
        {"profile cols=y,y", {"depth", "y", "y"}},
        {"profile cols=,,ES,,depth,", {"depth", "es"}},
        {"profile cols=", {"depth", "y", "moment", "shear", "soil_p"}},
        {"profile cols=ALL",
         {"depth", "y", "slope", "moment", "shear", "soil_p", "es", "ei", "stress", "curvature", "w_dist"}},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        ASSERT_TRUE(r.ok) << c.line << ": " << r.text;
        EXPECT_EQ(heads(r), c.columns) << c.line;
    }
    // Units follow the chosen columns in the title, with depth added in front.
    const Reply titled = s.command("profile cols=stress,curvature,ei");
    EXPECT_EQ(lines_of(titled.text).at(0),
              "Load case 1 (depth m, stress kPa, curvature 1/m, ei kN\u00b7m\u00b2)");
}

// The word all works as a column choice only when it stands alone; in "all,es" it is looked up as
// a name and refused. The message quotes the offending name in lower case, so Deflection appears
// as deflection. Since the first bad word decides the reply, the rows with several errors pin the
// order of checks.
TEST_F(ResultCommands, ProfileRefusals) {
    const std::string all_columns = "depth, y, slope, moment, shear, soil_p, es, ei, stress, curvature, w_dist";
    const struct {
        const char* line;
        std::string text;
    } cases[] = {
        {"profile 0", "Load case 0 does not exist (1..2)."},
        {"profile lc=3", "Load case 3 does not exist (1..2)."},
        {"profile 2.5", "Expected a whole number, got '2.5'."},
        {"profile every=2.5", "Expected a whole number, got '2.5'."},
        {"profile every=often", "Expected a number, got 'often'."},
        // No step below every node thins the table.
        {"profile every=0", "every must be a whole number of at least 1 (got 0)."},
        {"profile 1 every=-3", "every must be a whole number of at least 1 (got -3)."},
        {"profile cols=all,es", "Unknown or unavailable column 'all'. Columns: " + all_columns + ", or all."},
        {"profile cols=y,moments", "Unknown or unavailable column 'moments'. Columns: " + all_columns + ", or all."},
        {"profile cols=Depth,Deflection", "Unknown or unavailable column 'deflection'. Columns: " + all_columns +
                                              ", or all."},
        // The load case is refused before the step and the columns.
        {"profile 9 every=x cols=nothing", "Load case 9 does not exist (1..2)."},
        {"profile every=x cols=nothing", "Expected a number, got 'x'."},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
}

// Columns the solution lacks are left out in three places: a direct request is refused, the
// refusal's list omits them, and all shows eight columns instead of eleven.
TEST_F(ResultCommands, ProfileOfASolutionWithoutStress) {
    // Bound by reference so that the edits reach the session's own results; a copy would leave the
    // later commands unchanged.
    core::solver::SolveResult& solve = (*s.results().load_cases)[0].solve;
    solve.stress = Value();
    solve.curvature = Value();
    solve.w_dist.reset();
    const Reply refused = s.command("profile cols=stress");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text,
              "Unknown or unavailable column 'stress'. Columns: depth, y, slope, moment, shear, soil_p, es, ei, or all.");
    const Reply all = s.command("profile cols=all");
    EXPECT_EQ(heads(all), (std::vector<std::string>{"depth", "y", "slope", "moment", "shear", "soil_p", "es", "ei"}));
}

// The session is deliberately not run. py checks that a depth was typed before it looks for
// results, so a bare "py" gives the usage line while "py 3" asks for a run. mphi and interaction
// refuse because of the section, not because of the absent run.
TEST(ResultCommandsWithoutRun, EveryResultViewNeedsItsInput) {
    Session s(clean_project());
    const struct {
        const char* line;
        std::string text;
    } cases[] = {
        {"profile", "No results: run the analysis first (run)."},
        {"py 3", "No results: run the analysis first (run)."},
        {"py", "py <depth below pile head> [points=80]"},
        {"py points=40", "py <depth below pile head> [points=80]"},
        {"mphi", "Section 1 is elastic: it has no moment-curvature curve."},
        {"mphi 3", "Section 3 does not exist (1..1)."},
        {"interaction section=1", "Section 1 is elastic: it has no interaction diagram."},
        // The yes/no word is read before the section.
        {"interaction 5 factored=maybe", "Expected yes/no, got 'maybe'."},
    };
    for (const auto& c : cases) {
        const Reply r = s.command(c.line);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.text, c.text) << c.line;
    }
}

TEST_F(ResultCommands, PyCurveTable) {
    const Reply r = s.command("py 3");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(lines_of(r.text).at(0), "p-y curve at 3 m (y m, p kN/m)");
    EXPECT_EQ(heads(r), (std::vector<std::string>{"y", "p"}));
    // The same depth asked through the session API serves as the reference, so the test holds no
    // curve values of its own.
    const core::Map d = s.py_curve(Value(3.0));
    EXPECT_EQ(r.data, Value(d));
    const core::List& points = d.at("points").as_list();
    ASSERT_EQ(row_count(r), points.size());
    const core::List& last = points.back().as_list();
    // Comparing the last row with the last point, through the table's own cell_text, shows that
    // the rows follow the order of the data and are not cut short.
    EXPECT_EQ(words_of(lines_of(r.text).back()), (std::vector<std::string>{cell_text(last[0]), cell_text(last[1])}));

    const Reply counted = s.command("py 3 points=40");
    ASSERT_TRUE(counted.ok) << counted.text;
    EXPECT_EQ(counted.data, Value(s.py_curve(Value(3.0), Value(40))));
    // The pile is 30 m long, so a depth of 31 lies just past the tip.
    const Reply far = s.command("py 31");
    EXPECT_FALSE(far.ok);
    EXPECT_EQ(far.text,
              "No soil spring at depth 31: it lies below the pile tip (soil springs act from 0 to 30 below the pile "
              "head).");
}

// No run is made here: the curves come from the project's section alone.
TEST(ResultCommandsSections, MomentCurvatureTable) {
    Session s(concrete_project());
    const Reply plain = s.command("mphi");
    ASSERT_TRUE(plain.ok) << plain.text;
    EXPECT_EQ(lines_of(plain.text).at(0), "M-phi section 1, axial 0.0");
    EXPECT_EQ(heads(plain), (std::vector<std::string>{"phi", "M", "EI"}));
    const core::List curve = s.mphi();
    EXPECT_EQ(plain.data, Value(curve));
    ASSERT_EQ(row_count(plain), curve.size());
    const core::List& first = curve.front().as_list();
    EXPECT_EQ(words_of(lines_of(plain.text).at(2)),
              (std::vector<std::string>{cell_text(first[0]), cell_text(first[1]), cell_text(first[2])}));

    const Reply typed = s.command("mphi 1 500");
    const Reply by_name = s.command("mphi section=1 axial=500");
    ASSERT_TRUE(typed.ok) << typed.text;
    EXPECT_EQ(lines_of(typed.text).at(0), "M-phi section 1, axial 500");
    EXPECT_EQ(by_name.text, typed.text);
    EXPECT_EQ(typed.data, Value(s.mphi(Value(1), Value(500.0))));
    // Guards against a thrust that is parsed and shown in the title but never used: the curve at
    // 500 must differ from the one at 0.
    EXPECT_NE(typed.data, plain.data);
    // A positional word wins over the named value.
    EXPECT_EQ(s.command("mphi 1 500 section=3 axial=9").text, typed.text);

    // Only the start of the message is compared, so the capacity value that the section yields is
    // not fixed by this test.
    const Reply beyond = s.command("mphi 1 1e9");
    EXPECT_FALSE(beyond.ok);
    EXPECT_EQ(beyond.text.rfind("Axial thrust 1e+09 exceeds the nominal axial structural capacity", 0), 0u);
    EXPECT_FALSE(s.modified());
}

// The diagram has one row per axial thrust in the project. The factored view keeps the same title,
// so the moment column is what tells the two views apart.
TEST(ResultCommandsSections, InteractionTable) {
    Session s(concrete_project());
    const Reply nominal = s.command("interaction");
    ASSERT_TRUE(nominal.ok) << nominal.text;
    EXPECT_EQ(lines_of(nominal.text).at(0), "Interaction diagram section 1");
    EXPECT_EQ(heads(nominal), (std::vector<std::string>{"axial", "M"}));
    EXPECT_EQ(nominal.data, Value(s.interaction()));
    EXPECT_EQ(row_count(nominal), 2u);

    // Without a resistance factor the factored moments show as absent.
    const Reply factored = s.command("interaction 1 factored=yes");
    ASSERT_TRUE(factored.ok) << factored.text;
    EXPECT_EQ(lines_of(factored.text).at(0), "Interaction diagram section 1");
    EXPECT_EQ(factored.data, Value(s.interaction(Value(1), true)));
    // The first thrust is 0; its missing moment is shown as a dash while the row itself stays.
    EXPECT_EQ(words_of(lines_of(factored.text).at(2)), (std::vector<std::string>{"0", "\u2014"}));
    EXPECT_EQ(s.command("interaction section=1 factored=no").data, nominal.data);

    // Done last, since with no thrusts left the diagram is refused and the checks above could not
    // run.
    s.project_for_change().nonlinear_ei.axial_thrusts.clear();
    const Reply none = s.command("interaction");
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.text, "Add axial thrusts inside the section's axial capacity (add thrusts x=\u2026).");
}

}  // namespace
}  // namespace kelvara::api
