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

struct Siap {
    Project p;
    analysis::PileModel m;
};

Siap subgrade() {
    Siap s{test::baca("elastic_subgrade.json"), {}};
    s.m = model::build_model(s.p);
    return s;
}

PileHeadLoad geser(double H, double axial = 0.0) {
    PileHeadLoad lc;
    lc.load_type = 1;
    lc.v1 = H;
    lc.axial = axial;
    return lc;
}

TEST(RunLoadCase, MissingCurveSolvedWithTheZeroCurveAndLeftMissing) {
    auto s = subgrade();
    s.m.curves[0].reset();
    const auto r = run_load_case(s.p, s.m, geser(100.0));
    EXPECT_TRUE(r.solve.converged);
    EXPECT_EQ(r.solve.soil_p[0], 0.0);
    EXPECT_NE(r.solve.soil_p[1], 0.0);
    EXPECT_FALSE(s.m.curves[0]);
}

TEST(RunLoadCase, AxialLoadWithAndWithoutTheSecondOrderEffect) {
    auto s = subgrade();
    const auto tanpa = run_load_case(s.p, s.m, geser(100.0));
    const auto dgn = run_load_case(s.p, s.m, geser(100.0, 2000.0));
    EXPECT_EQ(tanpa.axial, 0.0);
    EXPECT_EQ(dgn.axial, 2000.0);
    EXPECT_GT(dgn.top_deflection, tanpa.top_deflection);
    s.p.options.use_pdelta = false;
    const auto mati = run_load_case(s.p, s.m, geser(100.0, 2000.0), 4);
    EXPECT_EQ(mati.index, 4);
    EXPECT_EQ(mati.axial, 2000.0);
    EXPECT_EQ(mati.top_deflection, tanpa.top_deflection);
    const auto paksa = run_load_case(s.p, s.m, geser(100.0, 2000.0), 1, true);
    EXPECT_EQ(paksa.top_deflection, dgn.top_deflection);
    // The axial part of the stress stays even when the second-order term is off.
    const auto& teg = mati.solve.stress.as_list();
    const std::size_t tip = teg.size() - 1;
    ASSERT_TRUE(s.m.area_sec);
    const double A = (*s.m.area_sec)[tip];
    ASSERT_GT(A, 0.0);
    EXPECT_NEAR(teg[tip].as_real(), 2000.0 / A, 1e-6 * 2000.0 / A);
}

TEST(RunLoadCase, StressGeometryAndTheStiffnessActuallyUsed) {
    auto s = subgrade();
    s.m.teg_nol = std::vector<bool>(static_cast<std::size_t>(s.m.n_nodes), false);
    (*s.m.teg_nol)[5] = true;
    (*s.m.c_fiber)[6] = 0.0;
    const auto r = run_load_case(s.p, s.m, geser(100.0));
    const auto& teg = r.solve.stress.as_list();
    const auto& ei = r.solve.ei.as_list();
    const auto& kap = r.solve.curvature.as_list();
    ASSERT_EQ(teg.size(), r.solve.moment.size());
    EXPECT_EQ(teg[5].as_real(), 0.0);
    EXPECT_EQ(teg[6].as_real(), 0.0);
    const std::size_t i = 11;  // the largest moment, 3.3 m down
    const double I = s.m.i_sec && (*s.m.i_sec)[i] != 0 ? (*s.m.i_sec)[i] : s.m.EI[i] / (*s.m.e_mod)[i];
    EXPECT_DOUBLE_EQ(teg[i].as_real(), std::fabs(r.solve.moment[i]) * (*s.m.c_fiber)[i] / I);
    EXPECT_EQ(ei[i].as_real(), s.m.EI[i]);
    EXPECT_EQ(kap[i].as_real(), r.solve.moment[i] / s.m.EI[i]);
}

TEST(RunLoadCase, IterationLimitOfZeroMeansFiveHundred) {
    auto s = test::baca("soft_clay.json");
    auto m = model::build_model(s);
    s.options.max_iterations = 1;
    const auto satu = run_load_case(s, m, geser(50.0));
    EXPECT_FALSE(satu.solve.converged);
    EXPECT_EQ(satu.solve.abort_reason, "");
    s.options.max_iterations = 0;
    EXPECT_TRUE(run_load_case(s, m, geser(50.0)).solve.converged);
}

TEST(RunLoadCase, ConcentratedForceShownInThePrintedLineLoad) {
    auto s = subgrade();
    PileHeadLoad lc = geser(0.0);
    lc.conc_loads = {{3.0, 40.0, 0.0}};  // node 10 with h = 0.3
    s.p.pile_head_loads = {lc};  // the scope flags follow the project's tables
    const auto r = run_load_case(s.p, s.m, lc);
    EXPECT_TRUE(s.p.options.use_conc_load_separate);
    ASSERT_TRUE(r.solve.w_dist);
    EXPECT_NEAR((*r.solve.w_dist)[10], 40.0 / 0.3, 1e-9);
    EXPECT_EQ((*r.solve.w_dist)[9], 0.0);
    EXPECT_GT(r.top_deflection, 0.0);
}

TEST(RunLoadCase, LrfdCombinationTakesItsOwnLineLoadButNoConcentratedLoad) {
    auto s = subgrade();
    PileHeadLoad lc = geser(50.0);
    lc.conc_loads = {{3.0, 40.0, 0.0}};
    s.p.pile_head_loads = {lc};
    const auto biasa = run_load_case(s.p, s.m, lc);
    const auto polos = run_load_case(s.p, s.m, geser(50.0));
    const auto komb = run_load_case(s.p, s.m, lc, 1, false, {.lrfd_dist = false, .lrfd_kombinasi = true});
    EXPECT_NE(biasa.top_deflection, polos.top_deflection);
    EXPECT_EQ(komb.top_deflection, polos.top_deflection);

    PileHeadLoad d = geser(50.0);
    d.dist_segments = {{0.0, 10.0, 3.0, 10.0}};
    s.p.pile_head_loads.clear();
    const auto tanpa_tanda = run_load_case(s.p, s.m, d);  // no table holds it, so the flags stay off
    EXPECT_FALSE(s.p.options.use_dist_load_separate);
    const auto dgn_tanda = run_load_case(s.p, s.m, d, 1, false, {.lrfd_dist = true, .lrfd_kombinasi = true});
    EXPECT_EQ(tanpa_tanda.top_deflection, polos.top_deflection);
    EXPECT_GT(dgn_tanda.top_deflection, polos.top_deflection);
}

TEST(RunLoadCase, StaleScopeFlagCorrectedBeforeAnyTableIsRead) {
    auto s = subgrade();
    s.p.options.use_soil_move_single = true;  // no movement table anywhere
    s.p.options.use_dist_load_separate = true;
    s.p.distributed_loads = {{0.0, 10.0, 3.0, 10.0}};
    const auto r = run_load_case(s.p, s.m, geser(0.0));
    EXPECT_FALSE(s.p.options.use_soil_move_single);
    EXPECT_FALSE(s.p.options.use_dist_load_separate);
    EXPECT_TRUE(s.p.options.use_dist_load_single);
    EXPECT_GT(r.top_deflection, 0.0);  // the shared line load acted
}

// Side resistance and the tip curves go to the solver as the project gives
// them; side resistance is refused there until that solve exists.
TEST(RunLoadCase, SideResistanceReachesTheSolver) {
    auto s = subgrade();
    s.p.side_resistance = {{0.0, 10.0}, {30.0, 50.0}};
    EXPECT_NO_THROW(run_load_case(s.p, s.m, geser(10.0)));  // option off: none
    s.p.options.incl_side_resistance = true;
    EXPECT_THROW(run_load_case(s.p, s.m, geser(10.0)), NotImplementedError);
}

}  // namespace
}  // namespace kelvara::core::runs
