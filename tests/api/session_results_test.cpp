// The session's read-only queries on the results of a run and on the
// nonlinear sections of the project.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "api/text/command_error.h"
#include "api_test_support.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/runs/py_report.h"

namespace kelvara::api {
namespace {

using testing::fixture;
using testing::refusal;

using core::Value;

// A 30 m elastic pipe in soft clay with two load cases.
core::Project results_clean_project() { return fixture("runs/soft_clay.json"); }

// Builds the list form in which profile() hands out an array, so a solver array can be compared
// with a reply in one EXPECT_EQ, element by element and in order.
Value numbers(const std::vector<double>& values) {
    core::List out;
    for (double v : values) out.push_back(Value(v));
    return Value(std::move(out));
}

// Compared with keys() as a whole vector, so the order counts as well as the names: a key added,
// dropped or moved in the reply fails the test.
const std::vector<std::string> PROFILE_KEYS = {"lc",     "depth", "y",  "slope",  "moment",    "shear",
                                               "soil_p", "es",    "ei", "stress", "curvature", "w_dist"};

// Load cases are numbered from 1 and the project has two, so 0, 3 and -1 miss the range on both
// sides. A number may come as text: "3" is read and then found out of range, "2.5" is a number but
// not whole, and "two" is no number at all.
TEST(SessionProfile, RefusalsOfTheLoadCase) {
    Session s(results_clean_project());
    EXPECT_EQ(refusal([&] { s.profile(); }), "No results: run the analysis first (run).");
    s.run();
    const struct {
        Value lc;
        std::string message;
    } cases[] = {
        {Value(0), "Load case 0 does not exist (1..2)."},
        {Value("3"), "Load case 3 does not exist (1..2)."},
        {Value(-1), "Load case -1 does not exist (1..2)."},
        {Value("2.5"), "Expected a whole number, got '2.5'."},
        {Value("two"), "Expected a number, got 'two'."},
    };
    // The refusals share one session, so they also show that a refused query leaves the results in
    // place: if one dropped them, the next row would get the "No results" message instead.
    for (const auto& c : cases) EXPECT_EQ(refusal([&] { s.profile(c.lc); }), c.message) << c.message;
    // Any edit discards the results.
    s.set("pile_head_above_ground", Value(0.5));
    EXPECT_EQ(refusal([&] { s.profile(); }), "No results: run the analysis first (run).");
}

TEST(SessionProfile, EveryArrayOfTheChosenCase) {
    Session s(results_clean_project());
    s.run();
    // Index 1 is load case 2, as the queries count from 1 and the vector from 0.
    const core::solver::SolveResult& solve = (*s.results().load_cases)[1].solve;
    // Four spellings of the same case, the last with a decimal comma. The reply's "lc" is the
    // whole number 2 for each, not the spelling given.
    for (const Value& lc : {Value("2.0"), Value(2), Value(2.0), Value("2,0")}) {
        const core::Map d = s.profile(lc);
        EXPECT_EQ(d.keys(), PROFILE_KEYS);
        EXPECT_EQ(d.at("lc"), Value(2));
        EXPECT_EQ(d.at("depth"), numbers(solve.depth));
        EXPECT_EQ(d.at("moment"), numbers(solve.moment));
        EXPECT_EQ(d.at("es"), numbers(solve.es));
        // The stress is held as a Value already, since it may be none, and is compared without
        // going through numbers().
        EXPECT_EQ(d.at("stress"), solve.stress);
    }
    // With no argument the first load case is taken, index 0 here.
    EXPECT_EQ(s.profile().at("y"), numbers((*s.results().load_cases)[0].solve.y));
}

// Arrays the load-case run did not set are none, not empty lists; a value
// that is no finite number is none inside its list.
TEST(SessionProfile, MissingArraysAndNonFiniteValuesAreNone) {
    Session s(results_clean_project());
    s.run();
    // A reference into the session's own results: the arrays are changed in place, with no edit of
    // the project that would discard the run.
    core::solver::SolveResult& solve = (*s.results().load_cases)[0].solve;
    // Two forms of "not set" are covered: a none Value for stress, curvature and ei, and an empty
    // optional for w_dist. Both must come out as none.
    solve.stress = Value();
    solve.curvature = Value();
    solve.ei = Value();
    solve.w_dist.reset();
    solve.y[1] = std::numeric_limits<double>::quiet_NaN();
    solve.moment[2] = std::numeric_limits<double>::infinity();
    const core::Map d = s.profile(Value(1));
    for (const char* key : {"stress", "curvature", "ei", "w_dist"}) EXPECT_TRUE(d.at(key).is_none()) << key;
    EXPECT_TRUE(d.at("y").as_list()[1].is_none());
    EXPECT_TRUE(d.at("moment").as_list()[2].is_none());
    // The neighbour of the NaN keeps its number, so one bad value neither empties the list nor
    // shifts its positions.
    EXPECT_EQ(d.at("y").as_list()[0], Value(solve.y[0]));

    // Set after an earlier query, so the new reply must be read from the results as they now
    // stand.
    solve.w_dist = std::vector<double>(solve.depth.size(), 0.5);
    EXPECT_EQ(s.profile(Value(1)).at("w_dist"), numbers(*solve.w_dist));
}

// The soft-clay pile with its head 1.5 above the ground and its tip 20
// below the head.
core::Project raised_head_project() {
    // Depths count from the pile head, so the ground lies at depth 1.5 and the tip at 20; the
    // section's bottom is moved along with the length so that the pile's one section ends at the
    // tip.
    core::Project p = results_clean_project();
    p.pile_head_above_ground = 1.5;
    p.pile_total_length = 20.0;
    p.sections[0].bottom = 20.0;
    return p;
}

TEST(SessionPyCurve, RefusalsOfTheDepthAndTheCount) {
    Session s(raised_head_project());
    EXPECT_EQ(refusal([&] { s.py_curve(Value(3.0)); }), "No results: run the analysis first (run).");
    s.run();
    // Soil springs span 1.5 to 20: depth 1 is 0.5 above the ground, 20.5 is 0.5 below the tip. The
    // rows with depth 3 pass that check and so reach the check of the count, whose limits 2 and
    // 10000 are tried from just outside, at 1 and 10001.
    const struct {
        Value depth;
        Value points;
        std::string message;
    } cases[] = {
        {Value(1.0), Value(80),
         "No soil spring at depth 1: it lies above the ground surface (soil springs act from 1.5 to 20 below the "
         "pile head)."},
        {Value("20.5"), Value(80),
         "No soil spring at depth 20.5: it lies below the pile tip (soil springs act from 1.5 to 20 below the pile "
         "head)."},
        {Value(0.00001), Value(80),
         "No soil spring at depth 1e-05: it lies above the ground surface (soil springs act from 1.5 to 20 below "
         "the pile head)."},
        {Value("deep"), Value(80), "Expected a number, got 'deep'."},
        // The count is read only once the depth has passed.
        {Value(25.0), Value("many"),
         "No soil spring at depth 25: it lies below the pile tip (soil springs act from 1.5 to 20 below the pile "
         "head)."},
        {Value(3.0), Value("many"), "Expected a number, got 'many'."},
        {Value(3.0), Value("40.5"), "Expected a whole number, got '40.5'."},
        // A count past what a curve or a table can be is named, never tried.
        {Value(3.0), Value(0), "points must be from 2 to 10000, got 0."},
        {Value(3.0), Value(1), "points must be from 2 to 10000, got 1."},
        {Value(3.0), Value("-1"), "points must be from 2 to 10000, got -1."},
        {Value(3.0), Value(10001), "points must be from 2 to 10000, got 10001."},
        {Value(3.0), Value("100000000"), "points must be from 2 to 10000, got 100000000."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal([&] { s.py_curve(c.depth, c.points); }), c.message) << c.message;
}

// A strength at the edge of the floating-point range, run regardless of
// the check, gives no curve of infinite resistance.
TEST(SessionPyCurve, NoCurveOfInfiniteResistance) {
    core::Project p = raised_head_project();
    // The largest double is about 1.8e308, so even doubling this strength overflows to infinity.
    for (core::SoilMaterial& m : p.soils) m.params.set("cu", 1e308);
    Session s(p);
    s.run(true);
    EXPECT_EQ(refusal([&] { s.py_curve(Value(3.0)); }),
              "The p-y curve at depth 3 has no finite resistance: check the soil parameters of its layer (check).");
}

// The curve is the one the report prints at that depth, and the project's
// own output depths stay as they were.
TEST(SessionPyCurve, TheReportCurveAtTheDepth) {
    core::Project p = raised_head_project();
    // Depths other than those asked for below, so that a query which left its own depth in the
    // project would show in the comparison at the end.
    p.output_depths = {core::CurvePoint{5.0, 0.0}, core::CurvePoint{8.0, 0.0}};
    Session s(p);
    s.run();
    // Both ends of the spring range, 1.5 and 20, are themselves allowed, as is a depth between
    // them.
    for (const double z : {1.5, 3.0, 20.0}) {
        const core::Map d = s.py_curve(Value(z), Value("40"));
        // The report prints at the project's output depths, so a copy is given the one depth; the
        // model and load cases are those of the same run, and the count is the same 40.
        core::Project printed = p;
        printed.output_depths = {core::CurvePoint{z, 0.0}};
        const core::runs::PrintedCurves expected =
            core::runs::py_curves_for_report(printed, *s.results().model, &*s.results().load_cases, 40);
        // Must stop the test here, as front() of an empty list is undefined.
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(d.at("depth"), Value(z));
        core::List pairs;
        for (const auto& [y, pv] : expected.front().second) pairs.push_back(Value(core::List{Value(y), Value(pv)}));
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(pairs.empty());
        EXPECT_EQ(d.at("points"), Value(pairs)) << z;
    }
    EXPECT_EQ(s.project().output_depths, p.output_depths);
    EXPECT_FALSE(s.modified());
}

// The round reinforced-concrete pile: a nonlinear section.
core::Project results_concrete_project() { return fixture("runs/rc_pile_soft_clay.json"); }

TEST(SessionSections, RefusalsOfTheSectionCurves) {
    // The same elastic section twice, which makes the valid numbers 1..2.
    core::Project two = results_clean_project();
    two.sections.push_back(two.sections[0]);
    core::Project no_model = results_concrete_project();
    // This type is not refused as elastic, yet yields no curve, so it reaches the message about
    // the thrust.
    no_model.sections[0].type_key = "elastic_mcap";
    no_model.sections[0].params.set("plas_mom_cap", Value(500.0));
    core::Project bad = results_concrete_project();
    bad.sections[0].params.set("fc", Value(-30000.0));
    const core::Project concrete = results_concrete_project();
    const std::string bad_section =
        "Concrete section 'Bored pile': f'c (-30000.0), fy (420000.0) and Es (200000000.0) must all be positive.";

    // Messages repeat the argument as it was given: "2.0" gives "Section 2.0", and the axial text
    // "0" gives "axial 0" where the default gives "axial 0.0". The tensile limit is steel alone:
    // 3,425 over an fy of 420000 is a steel area of about 0.00815.
    const struct {
        const core::Project* project;
        std::function<void(Session&)> ask;
        std::string message;
    } cases[] = {
        {&two, [](Session& s) { s.mphi(Value("7")); }, "Section 7 does not exist (1..2)."},
        {&two, [](Session& s) { s.interaction(Value(0)); }, "Section 0 does not exist (1..2)."},
        {&two, [](Session& s) { s.mphi(Value("1.5")); }, "Expected a whole number, got '1.5'."},
        {&two, [](Session& s) { s.mphi(); }, "Section 1 is elastic: it has no moment-curvature curve."},
        {&two, [](Session& s) { s.mphi(Value("2.0")); }, "Section 2.0 is elastic: it has no moment-curvature curve."},
        {&two, [](Session& s) { s.interaction(Value("2")); }, "Section 2 is elastic: it has no interaction diagram."},
        {&no_model, [](Session& s) { s.mphi(); },
         "No moment-curvature curve for section 1 at axial 0.0 (thrust outside the section capacity?)."},
        {&no_model, [](Session& s) { s.mphi(Value("1"), Value("0")); },
         "No moment-curvature curve for section 1 at axial 0 (thrust outside the section capacity?)."},
        {&bad, [](Session& s) { s.mphi(); }, bad_section},
        {&bad,
         [](Session& s) {
             // A thrust of zero gives the diagram a point to work out, so that the bad concrete
             // strength is met; the unchanged concrete project, asked without one, ends in the
             // request to add thrusts.
             s.project_for_change().nonlinear_ei.axial_thrusts = {core::CurvePoint{0.0, 0.0}};
             s.interaction();
         },
         bad_section},
        {&concrete, [](Session& s) { s.mphi(Value(1), Value("1e9")); },
         "Axial thrust 1e+09 exceeds the nominal axial structural capacity Pn = 1.944e+04 of section 'Bored pile'. "
         "Reduce the axial load or enlarge the section."},
        {&concrete, [](Session& s) { s.mphi(Value(1), Value("-1e9")); },
         "Axial tension -1e+09 exceeds the nominal tensile capacity -3,425 (= -Ast*fy) of section 'Bored pile'."},
        {&concrete, [](Session& s) { s.mphi(Value(1), Value("much")); },
         "Expected a number, got 'much'."},
        {&concrete, [](Session& s) { s.interaction(); },
         "Add axial thrusts inside the section's axial capacity (add thrusts x=\u2026)."},
    };
    for (const auto& c : cases) {
        // A session for each case, so the thrust one of them adds does not reach the next.
        Session s(*c.project);
        EXPECT_EQ(refusal([&] { c.ask(s); }), c.message) << c.message;
    }
}

TEST(SessionSections, CurvesWithoutARunAndInNonlinearEiMode) {
    for (const char* mode : {"", "nonlinear_ei"}) {
        core::Project p = results_concrete_project();
        // The empty word leaves the mode the project came with.
        if (*mode) p.options.mode = mode;
        // The capacity in compression is about 1.944e4, so 0 and 1000 lie inside it and 1e9 far
        // beyond.
        p.nonlinear_ei.axial_thrusts = {core::CurvePoint{0.0, 0.0}, core::CurvePoint{1000.0, 0.0},
                                        core::CurvePoint{1e9, 0.0}};
        Session s(p);
        const core::List curve = s.mphi();
        ASSERT_GT(curve.size(), 10u) << mode;
        for (const Value& row : curve) ASSERT_EQ(row.as_list().size(), 3u);
        // The default section and thrust spelled out, the zero with a decimal comma, give the same
        // curve.
        EXPECT_EQ(s.mphi(Value("1"), Value("0,0")), curve);

        // The thrust beyond the capacity is left out.
        const core::List nominal = s.interaction();
        ASSERT_EQ(nominal.size(), 2u) << mode;
        EXPECT_EQ(nominal[0].as_list()[0], Value(0.0));
        EXPECT_EQ(nominal[1].as_list()[0], Value(1000.0));
        // Under a compression this small against the capacity, a concrete section's moment
        // capacity grows with the thrust.
        EXPECT_GT(nominal[1].as_list()[1].as_real(), nominal[0].as_list()[1].as_real());
        // Without a resistance factor the factored moments are none.
        EXPECT_EQ(s.interaction(Value(1), true),
                  Value(core::List{Value(core::List{Value(0.0), Value()}), Value(core::List{Value(1000.0), Value()})})
                      .as_list());
        // The curves come from the section alone: asking for them starts no analysis and leaves
        // the project unmodified.
        EXPECT_FALSE(s.results().load_cases);
        EXPECT_FALSE(s.modified());
    }
}

}  // namespace
}  // namespace kelvara::api
