// Findings of load cases that found no solution.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/model_check/solver_findings.h"

namespace kelvara::core::model_check {
namespace {

using runs::LoadCaseResult;

using CodeList = std::vector<std::string>;

// Order and repeats are kept, so a comparison also shows which case came first.
CodeList solver_findings_codes(const std::vector<CheckFinding>& t) {
    CodeList out;
    for (const auto& x : t) out.push_back(x.code());
    return out;
}

// The arguments are the parts of a result that the tests vary most: the case number, the reason
// the solver stopped, the converged flag and the diagnostics. Everything else keeps its default
// and is set by the test that needs it.
LoadCaseResult case_result(std::int64_t idx, std::string reason_text, bool converged_count = false,
                        solver::SolveDiagnostics diagnostics = {}) {
    LoadCaseResult lc;
    lc.index = idx;
    lc.solve.converged = converged_count;
    lc.solve.abort_reason = std::move(reason_text);
    lc.solve.diagnostics = std::move(diagnostics);
    return lc;
}

// An empty optional stands for a run that recorded no limit, which differs from a stored 0.0,
// though the message treats both alike.
solver::SolveDiagnostics with_limit(std::optional<double> deflection_limit) {
    solver::SolveDiagnostics d;
    d.deflection_limit = deflection_limit;
    return d;
}

// Top and bottom are depths along the pile, compared with the depths of the solved nodes. The type
// key is a neutral default that tests on section wording replace.
Section solver_findings_pile_section(double top_end, double bottom_end) {
    Section s;
    s.type_key = "elastic";
    s.top = top_end;
    s.bottom = bottom_end;
    return s;
}

// The reason decides before the converged flag does. Cases 3, 5 and 6 give the three codes: case 6
// is reported as singular although it is marked converged, and case 5, with no reason and not
// converged, as not converged. A converged case without a reason, one that was not run and one
// with an unknown reason give nothing.
TEST(SolverFindings, WhichCasesGiveAFinding) {
    EXPECT_EQ(check_runtime({}), std::vector<CheckFinding>{});
    const std::vector<LoadCaseResult> r = {
        case_result(1, "", true),           case_result(2, "not_run", false),     case_result(3, "excessive_deflection"),
        case_result(4, "something_else"),   case_result(5, ""),                   case_result(6, "singular", true),
    };
    const auto t = check_runtime(r);
    EXPECT_EQ(solver_findings_codes(t), (CodeList{"RUN00009", "RUN00010", "RUN00011"}));
    for (const auto& x : t) EXPECT_EQ(x.level(), "error");
}

// The cases are passed as 3, 1, 2 and must come back that way: findings are not sorted by case
// number, nor are equal codes merged.
TEST(SolverFindings, OnePerCaseInTheOrderOfTheResults) {
    const auto t = check_runtime({case_result(3, "unstable"), case_result(1, "unstable"), case_result(2, "unstable")});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].message().rfind("Load case 3: no solution \u2014 the pile buckled.", 0), 0u);
    EXPECT_EQ(t[1].message().rfind("Load case 1:", 0), 0u);
    EXPECT_EQ(t[2].message().rfind("Load case 2:", 0), 0u);
}

TEST(SolverFindings, ExcessiveDeflection) {
    LoadCaseResult lc = case_result(2, "excessive_deflection", false, with_limit(2.54));
    // The same number is printed below as metres and as inches. The unit system only picks the
    // label; values are not converted.
    lc.top_deflection = 12.3456;
    const auto t = check_runtime({lc}, "SI");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].message(), "Load case 2: no solution \u2014 the pile-head deflection (1.2346E+01 m) exceeded the "
                            "deflection limit (2.5400E+00 m). The pile may be overloaded, or the input may be wrong.");
    EXPECT_EQ(t[0].advice(), "Check the loads and soil properties; if they are correct, increase the pile diameter or "
                            "length.");
    // A missing limit and a limit of zero both drop the bracket after "deflection limit", so the
    // text never quotes a limit that was not set.
    for (const std::optional<double> limit : {std::optional<double>(), std::optional<double>(0.0)}) {
        lc.solve.diagnostics = with_limit(limit);
        // The limit in this map must not fill the gap left by the diagnostics.
        lc.solve.info = Map{{"deflection_limit", 2.54}};  // printed only, never read back
        EXPECT_EQ(check_runtime({lc}, "US")[0].message(),
                  "Load case 2: no solution \u2014 the pile-head deflection (1.2346E+01 in) exceeded the deflection "
                  "limit. The pile may be overloaded, or the input may be wrong.");
    }
}

// Node and pivot are reported independently, each only when present. Presence is what counts, not
// being nonzero: node 0 and pivot 0.0 are both printed. An infinite or NaN pivot is left out,
// while its node is still named.
TEST(SolverFindings, SingularNodeAndPivot) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Scenario {
        std::optional<std::int64_t> node;
        std::optional<double> pivot;
        std::string ending;
    };
    const std::vector<Scenario> cases = {
        {std::nullopt, std::nullopt, "near-zero pivot."},
        {17, 1.234567e-14, "near-zero pivot at node 17 (pivot 1.23457E-14)."},
        {17, inf, "near-zero pivot at node 17."},
        {17, std::nan(""), "near-zero pivot at node 17."},
        {std::nullopt, -2.5, "near-zero pivot (pivot -2.50000E+00)."},
        {0, 0.0, "near-zero pivot at node 0 (pivot 0.00000E+00)."},
    };
    for (const auto& c : cases) {
        solver::SolveDiagnostics d;
        d.singular_node = c.node;
        d.singular_pivot = c.pivot;
        const auto t = check_runtime({case_result(4, "singular", false, d)});
        ASSERT_EQ(t.size(), 1u);
        // Each ending completes the sentence after "has a", so it carries its own full stop. The
        // pivot has five decimals, one more than the deflections: 1.234567e-14 becomes
        // 1.23457E-14.
        EXPECT_EQ(t[0].message(), "Load case 4: no solution \u2014 the system of equations has a " + c.ending);
        EXPECT_EQ(t[0].advice(), "This usually means the soil cannot resist the lateral load. Reduce the load, or "
                                "increase the pile diameter or length.");
    }
}

// Each node is looked up in the solved depths and the depth in the sections. Node 4 is at 8 m in
// section 3, node 0 at 1 m in section 1, and node 5 at 9 m in section 3 again.
TEST(SolverFindings, ZeroStiffnessNamesTheSections) {
    Project p;
    p.sections = {solver_findings_pile_section(0, 3), solver_findings_pile_section(3, 6), solver_findings_pile_section(6, 10)};
    // The type of section selects this wording about thrust values; with another type the same
    // reason gives the text on axial capacity.
    for (Section& s : p.sections) s.type_key = "user_nonlinear";
    solver::SolveDiagnostics zero_nodes;
    // The list is unsorted, and 99 and -1 lie outside the six depths, so they must be skipped
    // before indexing. The result "3, 1" shows that sections keep the order of first appearance
    // and are named once.
    zero_nodes.zero_ei_nodes = {4, 0, 5, 99, -1};
    LoadCaseResult lc = case_result(1, "ei_nol", false, zero_nodes);
    lc.solve.depth = {1.0, 2.0, 4.0, 5.0, 8.0, 9.0};
    const std::string tail = " has no bending curve for this axial load (its curves follow the axial thrust values of "
                             "the user-defined nonlinear section), so its bending stiffness is zero.";
    auto t = check_runtime({lc}, "SI", &p);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].message(), "Load case 1: no solution \u2014 section 3, 1" + tail);
    EXPECT_EQ(t[0].advice(), "Check the axial thrust values of the user-defined nonlinear section against the axial "
                            "loads of the load cases.");
    // Without a project, or with no section found, a part of the pile.
    EXPECT_EQ(check_runtime({lc})[0].message(), "Load case 1: no solution \u2014 part of the pile" + tail);
    // A project without sections reads the same as no project at all.
    Project leer;
    EXPECT_EQ(check_runtime({lc}, "SI", &leer)[0].message(), "Load case 1: no solution \u2014 part of the pile" + tail);
    // With no depths, not even a valid node number can be placed on the pile, so the text falls
    // back to the general wording.
    lc.solve.depth.clear();
    EXPECT_EQ(check_runtime({lc}, "SI", &p)[0].message(), "Load case 1: no solution \u2014 part of the pile" + tail);
}

// A section whose own moment-curvature curve leaves it no stiffness at the
// case's axial load: the load is at its axial capacity, in the engineer's words.
TEST(SolverFindings, ZeroStiffnessAtTheAxialCapacity) {
    Project p;
    p.sections = {solver_findings_pile_section(0, 10)};
    p.sections[0].type_key = "aisc_strong";
    solver::SolveDiagnostics zero_nodes;
    // Node 0 is at depth 0.0, right on the top edge of the section, and still counts as inside it.
    zero_nodes.zero_ei_nodes = {0};
    LoadCaseResult lc = case_result(2, "ei_nol", false, zero_nodes);
    // The load is printed as a whole number, without the exponent used for deflections.
    lc.axial = 1300000.0;
    lc.solve.depth = {0.0, 5.0};
    const auto t = check_runtime({lc}, "US", &p);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].code(), "RUN00028");
    EXPECT_EQ(t[0].message(), "Load case 2: no solution \u2014 its axial load (1300000 lbs) leaves section 1 no "
                              "bending stiffness: the load is at or near the section's axial capacity.");
    EXPECT_EQ(t[0].advice(), "Reduce the axial load of this load case, or use a section with a larger axial capacity.");
}

TEST(SolverFindings, Unstable) {
    LoadCaseResult buckled = case_result(5, "unstable");
    // The sign is kept in the text, as it is what shows the head moving against the shear.
    buckled.solve.unstable_head_deflection = -0.0123;
    const auto t = check_runtime({buckled}, "US");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].message(), "Load case 5: no solution \u2014 the pile buckled. The only equilibrium found deflects the "
                            "pile head against the applied shear (-1.2300E-02 in), which happens when the axial thrust "
                            "exceeds the buckling load or the bending moment exceeds the capacity of the section.");
    EXPECT_EQ(t[0].advice(), "Reduce the axial load, shorten the free length or increase the pile size; a buckling "
                            "analysis shows the buckling load.");
    // If the solver stored no head deflection, the text shows zero. Without a unit argument the
    // lengths are in metres.
    EXPECT_NE(check_runtime({case_result(5, "unstable")})[0].message().find("shear (0.0000E+00 m)"), std::string::npos);
}

// The estimate of 222 follows from these numbers. The last change fell from 0.0124 to 0.0123, by
// 0.0001 in one iteration. From 0.0123 down to the tolerance of 0.00001 takes 122.9 more at that
// rate, which with the 100 already run makes 222.9.
TEST(SolverFindings, NotConvergedCarriesTheDiagnosis) {
    solver::SolveDiagnostics d;
    d.max_iter = 100;
    d.max_dy_previous = 0.0124;
    // This value is printed as it stands, as the smallest change; it is not worked out from the
    // two largest changes.
    d.max_dy_min = 0.01;
    d.convergence_tol = 0.00001;
    LoadCaseResult lc = case_result(7, "", false, d);
    lc.solve.max_dy = 0.0123;
    const auto t = check_runtime({lc}, "US");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].message(),
              "Load case 7: no solution \u2014 The solution did not converge within 100 iterations. Largest "
              "deflection change, last iteration = 1.2300E-02 in Change of that value from the previous iteration = "
              "1.0000E-04 in Smallest such change over all iterations = 1.0000E-02 in Convergence tolerance on "
              "deflection = 1.0000E-05 in");
    EXPECT_EQ(t[0].advice(),
              "About 222 iterations would be needed to converge with the current tolerance. Raising the iteration "
              "limit above this estimate may give a solution. Changing the solution settings is unlikely to help, but "
              "raising the iteration limit to 1000 may still give a solution.");
}

// The hint needs a project, a switch that is on and a curve for that same switch. It begins with a
// space because it is added to the end of another advice text.
TEST(SolverFindings, TipResistanceHint) {
    Project p;
    EXPECT_EQ(tip_spring_advice(nullptr), "");
    p.options.incl_tip_shear = true;
    EXPECT_EQ(tip_spring_advice(&p), "");  // switched on, but no curve
    p.tip_shear_curve = {CurvePoint{0, 0}, CurvePoint{1, 5}};
    p.tip_moment_curve = {CurvePoint{0, 0}, CurvePoint{1, 5}};
    // Both curves are filled by now, but only tip shear is switched on, so tip moment is not
    // named.
    EXPECT_EQ(tip_spring_advice(&p),
              " Tip resistance curves are included (tip shear); they are solved iteratively and can stop the solution "
              "when a curve is very stiff, or when tip shear and tip moment are combined on a pile whose tip barely "
              "moves. Try the run without one of them, or with a softer curve.");
    p.options.incl_tip_moment = true;
    const std::string H = tip_spring_advice(&p);
    EXPECT_EQ(H.rfind(" Tip resistance curves are included (tip shear and tip moment);", 0), 0u);

    LoadCaseResult lc = case_result(1, "excessive_deflection");
    // One case for each kind of failure. The hint follows excessive deflection, a singular system
    // and missing convergence, but not zero bending stiffness or buckling.
    const auto t = check_runtime({lc, case_result(2, "singular"), case_result(3, "ei_nol"), case_result(4, "unstable"), case_result(5, "")},
                                   "SI", &p);
    // The test must stop here on a mismatch, because the loop below uses the position of a finding
    // to read the flag for its kind.
    ASSERT_EQ(solver_findings_codes(t), (CodeList{"RUN00009", "RUN00011", "RUN00028", "RUN00012", "RUN00010"}));
    const std::vector<bool> mit = {true, true, false, false, true};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string& s = t[i].advice();
        // The lengths are compared first: sizes are unsigned, so for an advice shorter than the
        // hint the subtraction would wrap round to a huge position and compare would throw.
        const bool is_present = s.size() >= H.size() && s.compare(s.size() - H.size(), H.size(), H) == 0;
        EXPECT_EQ(is_present, mit[i]) << t[i].code();
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
