// One load case on a built model: what the run hands the solver and how it
// completes the solution.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/model/build_model.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"

namespace kelvara::core::runs {
namespace {

// Runs single load cases through run_load_case on models built from JSON inputs, and checks both
// the solver's results and what the run changes or leaves alone in the project and the model.
// Prepared keeps a project together with the model built from it, because a run reads both and a
// test may edit either one first. Many tests compare runs that differ in one input, so the order
// of edits and runs inside a test matters.
struct Prepared {
    Project p;
    model::PileModel m;
};

// Each call reads the input and builds again, so edits made by one test never reach another. The
// model is built once here: a later change to s.p acts through the run, not through a rebuild.
Prepared subgrade() {
    Prepared s{test::read_input("elastic_subgrade.json"), {}};
    s.m = model::build_model(s.p);
    return s;
}

// The shear goes into v1 under load type 1. With the default axial of zero the case has no thrust,
// which makes it the baseline for the tests that add one.
PileHeadLoad head_shear(double H, double axial = 0.0) {
    PileHeadLoad lc;
    lc.load_type = 1;
    lc.v1 = H;
    lc.axial = axial;
    return lc;
}

// A node without a curve gives no soil reaction while its neighbours still do. The last check
// makes sure the run did not store its substitute curve in the model, where later cases would find
// it.
TEST(RunLoadCase, MissingCurveSolvedWithTheZeroCurveAndLeftMissing) {
    auto s = subgrade();
    s.m.curves[0].reset();
    const auto r = run_load_case(s.p, s.m, head_shear(100.0));
    EXPECT_TRUE(r.solve.converged);
    EXPECT_EQ(r.solve.soil_p[0], 0.0);
    EXPECT_NE(r.solve.soil_p[1], 0.0);
    EXPECT_FALSE(s.m.curves[0]);
}

// EI is constant over curvature, so the call ignores its argument. The dependence on thrust comes
// from the builder, which fixes v when it makes the object.
struct ThrustDependentEI final : soil_profile::EiFunction {
    explicit ThrustDependentEI(double v) : v(v) {}
    double operator()(double) const override { return v; }
    double v;
};

// A stand-in moment-curvature engine whose EI falls with thrust, so that a
// case under thrust rescales massive-rock curves.
model::MphiBuilder thrust_softened_ei() {
    return [](const Section&, std::string_view, double P) -> std::optional<model::MphiResult> {
        // EI is 3e5 at no thrust, 2.5e5 at 1000 and 2e5 at 2000. It reaches zero at 6000, so
        // thrusts used with this builder must stay below that.
        return model::MphiResult{std::make_shared<ThrustDependentEI>(3e5 - 50.0 * P), 1e4, 3e5};
    };
}

// The model serves every case: a case whose thrust rescales massive-rock
// curves must do so on its own list, so that the next case sees the curves
// as built.
TEST(RunLoadCase, ThrustRescalingLeavesTheModelsCurvesAsBuilt) {
    Project p = test::read_input("models/massive_rock.json");
    p.sections[0].type_key = "elastic_mcap";
    // The capacity must be positive: an elastic_mcap section without one gets no EI function, and
    // the thrust would then not soften it.
    p.sections[0].params.set("plas_mom_cap", 5000.0);
    model::PileModel shared = model::build_model(p, {.section_ei = thrust_softened_ei()});
    const model::CurveList as_built = shared.curves;

    const auto loaded = run_load_case(p, shared, head_shear(50.0, 2000.0), 1, false, {}, thrust_softened_ei());
    ASSERT_TRUE(loaded.solve.converged);
    for (std::size_t i = 0; i < as_built.size(); ++i) {
        // Presence is compared first because a node may hold no curve, and the next check
        // dereferences both sides.
        ASSERT_EQ(static_cast<bool>(shared.curves[i]), static_cast<bool>(as_built[i]));
        if (as_built[i]) {
            EXPECT_EQ(shared.curves[i]->p_of_y, as_built[i]->p_of_y) << "node " << i;
        }
    }

    // The fresh model has never seen the 2000 thrust. Exact equality of the deflections at 1000
    // therefore fails if the earlier case left anything behind in the shared model that affects
    // the solution.
    model::PileModel fresh = model::build_model(p, {.section_ei = thrust_softened_ei()});
    const auto after = run_load_case(p, shared, head_shear(50.0, 1000.0), 2, false, {}, thrust_softened_ei());
    const auto alone = run_load_case(p, fresh, head_shear(50.0, 1000.0), 2, false, {}, thrust_softened_ei());
    EXPECT_EQ(after.solve.y, alone.solve.y);
    // Without a visible difference between the two thrusts, the equality above would prove little.
    EXPECT_NE(loaded.top_deflection, after.top_deflection);
}

TEST(RunLoadCase, AxialLoadWithAndWithoutTheSecondOrderEffect) {
    auto s = subgrade();
    const auto missing_items = run_load_case(s.p, s.m, head_shear(100.0));
    const auto with_axial = run_load_case(s.p, s.m, head_shear(100.0, 2000.0));
    EXPECT_EQ(missing_items.axial, 0.0);
    EXPECT_EQ(with_axial.axial, 2000.0);
    EXPECT_GT(with_axial.top_deflection, missing_items.top_deflection);
    s.p.options.use_pdelta = false;
    // With the option off, the thrust is still reported in the result but no longer adds
    // deflection, so the head moves exactly as in the case without axial load.
    const auto switch_off = run_load_case(s.p, s.m, head_shear(100.0, 2000.0), 4);
    EXPECT_EQ(switch_off.index, 4);
    EXPECT_EQ(switch_off.axial, 2000.0);
    EXPECT_EQ(switch_off.top_deflection, missing_items.top_deflection);
    // The option is still off here; the true argument alone brings the second-order effect back.
    const auto forced = run_load_case(s.p, s.m, head_shear(100.0, 2000.0), 1, true);
    EXPECT_EQ(forced.top_deflection, with_axial.top_deflection);
    // The axial part of the stress stays even when the second-order term is off.
    const auto& stresses = switch_off.solve.stress.as_list();
    // The tip is used because a free end carries practically no bending moment, which leaves the
    // thrust over the area as the whole stress.
    const std::size_t tip = stresses.size() - 1;
    ASSERT_TRUE(s.m.area_sec);
    const double A = (*s.m.area_sec)[tip];
    ASSERT_GT(A, 0.0);
    EXPECT_NEAR(stresses[tip].as_real(), 2000.0 / A, 1e-6 * 2000.0 / A);
}

TEST(RunLoadCase, StressGeometryAndTheStiffnessActuallyUsed) {
    auto s = subgrade();
    // Nodes 5 and 6 reach zero stress in different ways: one is flagged, the other has no fibre
    // distance. The bending moment there does not matter.
    s.m.zero_stress = std::vector<bool>(static_cast<std::size_t>(s.m.n_nodes), false);
    (*s.m.zero_stress)[5] = true;
    (*s.m.c_fiber)[6] = 0.0;
    const auto r = run_load_case(s.p, s.m, head_shear(100.0));
    const auto& stresses = r.solve.stress.as_list();
    const auto& ei = r.solve.ei.as_list();
    const auto& capacity_text = r.solve.curvature.as_list();
    ASSERT_EQ(stresses.size(), r.solve.moment.size());
    EXPECT_EQ(stresses[5].as_real(), 0.0);
    EXPECT_EQ(stresses[6].as_real(), 0.0);
    const std::size_t i = 11;  // the largest moment, 3.3 m down
    // The section inertia is used when it is present and non-zero; otherwise it is derived from EI
    // over the modulus.
    const double I = s.m.i_sec && (*s.m.i_sec)[i] != 0 ? (*s.m.i_sec)[i] : s.m.EI[i] / (*s.m.e_mod)[i];
    EXPECT_DOUBLE_EQ(stresses[i].as_real(), std::fabs(r.solve.moment[i]) * (*s.m.c_fiber)[i] / I);
    EXPECT_EQ(ei[i].as_real(), s.m.EI[i]);
    // Despite the variable's name these values are curvatures, moment over EI.
    EXPECT_EQ(capacity_text[i].as_real(), r.solve.moment[i] / s.m.EI[i]);
}

TEST(RunLoadCase, IterationLimitOfZeroMeansFiveHundred) {
    auto s = test::read_input("soft_clay.json");
    auto m = model::build_model(s);
    s.options.max_iterations = 1;
    // One iteration is too few for this clay. Running out of iterations leaves the abort reason
    // empty, so converged is what tells the caller.
    const auto first_try = run_load_case(s, m, head_shear(50.0));
    EXPECT_FALSE(first_try.solve.converged);
    EXPECT_EQ(first_try.solve.abort_reason, "");
    // If zero were taken literally there would be no iterations and the same case could not
    // converge.
    s.options.max_iterations = 0;
    EXPECT_TRUE(run_load_case(s, m, head_shear(50.0)).solve.converged);
}

TEST(RunLoadCase, ConcentratedForceShownInThePrintedLineLoad) {
    auto s = subgrade();
    PileHeadLoad lc = head_shear(0.0);
    lc.conc_loads = {{3.0, 40.0, 0.0}};  // node 10 with h = 0.3
    s.p.pile_head_loads = {lc};  // the scope flags follow the project's tables
    const auto r = run_load_case(s.p, s.m, lc);
    EXPECT_TRUE(s.p.options.use_conc_load_separate);
    ASSERT_TRUE(r.solve.w_dist);
    // The force is spread over one node spacing: 40 / 0.3 is about 133.3 at node 10, and node 9
    // gets nothing. With no head shear, the deflection checked below comes from this force alone.
    EXPECT_NEAR((*r.solve.w_dist)[10], 40.0 / 0.3, 1e-9);
    EXPECT_EQ((*r.solve.w_dist)[9], 0.0);
    EXPECT_GT(r.top_deflection, 0.0);
}

TEST(RunLoadCase, LrfdCombinationTakesItsOwnLineLoadButNoConcentratedLoad) {
    auto s = subgrade();
    PileHeadLoad lc = head_shear(50.0);
    lc.conc_loads = {{3.0, 40.0, 0.0}};
    s.p.pile_head_loads = {lc};
    const auto regular = run_load_case(s.p, s.m, lc);
    const auto ordinary = run_load_case(s.p, s.m, head_shear(50.0));
    // The combination flag drops the concentrated load, so the result must equal the plain shear
    // case exactly, not just closely.
    const auto combo = run_load_case(s.p, s.m, lc, 1, false, {.lrfd_dist = false, .lrfd_combination = true});
    EXPECT_NE(regular.top_deflection, ordinary.top_deflection);
    EXPECT_EQ(combo.top_deflection, ordinary.top_deflection);

    PileHeadLoad d = head_shear(50.0);
    d.dist_segments = {{0.0, 10.0, 3.0, 10.0}};
    s.p.pile_head_loads.clear();
    const auto without_flags = run_load_case(s.p, s.m, d);  // no table holds it, so the flags stay off
    EXPECT_FALSE(s.p.options.use_dist_load_separate);
    // The project's flag is still off, so it is lrfd_dist that lets the case's own line load act.
    const auto with_flags = run_load_case(s.p, s.m, d, 1, false, {.lrfd_dist = true, .lrfd_combination = true});
    EXPECT_EQ(without_flags.top_deflection, ordinary.top_deflection);
    EXPECT_GT(with_flags.top_deflection, ordinary.top_deflection);
}

// The run rewrites the flags in the project it is given: both stale ones go off, and the shared
// table switches its own flag on.
TEST(RunLoadCase, StaleScopeFlagCorrectedBeforeAnyTableIsRead) {
    auto s = subgrade();
    s.p.options.use_soil_move_single = true;  // no movement table anywhere
    s.p.options.use_dist_load_separate = true;
    s.p.distributed_loads = {{0.0, 10.0, 3.0, 10.0}};
    const auto r = run_load_case(s.p, s.m, head_shear(0.0));
    EXPECT_FALSE(s.p.options.use_soil_move_single);
    EXPECT_FALSE(s.p.options.use_dist_load_separate);
    EXPECT_TRUE(s.p.options.use_dist_load_single);
    EXPECT_GT(r.top_deflection, 0.0);  // the shared line load acted
}

// Side resistance and the tip curves go to the solver as the project gives
// them; side resistance is refused there until that solve exists.
TEST(RunLoadCase, SideResistanceStiffensTheHead) {
    auto s = subgrade();
    s.p.side_resistance = {{0.0, 10.0}, {30.0, 50.0}};
    const auto off = run_load_case(s.p, s.m, head_shear(10.0));  // option off: the table is not read
    s.p.options.incl_side_resistance = true;
    const auto on = run_load_case(s.p, s.m, head_shear(10.0));
    ASSERT_TRUE(off.solve.converged);
    ASSERT_TRUE(on.solve.converged) << on.solve.abort_reason;
    EXPECT_TRUE(std::isfinite(on.solve.y[0]));
    // Magnitudes are compared, so the check does not depend on the sign convention; it asks for a
    // smaller deflection, not a particular value.
    EXPECT_LT(std::fabs(on.solve.y[0]), std::fabs(off.solve.y[0]));
}

}  // namespace
}  // namespace kelvara::core::runs
