// Example projects run end to end through run_all: the head deflection, the
// largest moment and its depth of every case, checked against the elastic
// pile on a uniform subgrade in closed form where it applies, and the
// equilibrium of every solution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/runs/helpers.h"
#include "core/runs/runs.h"

namespace kelvara::core::runs {
namespace {

struct Scenario {
    const char* file;
    std::size_t idx;  // from 1
    double y0;
    double m_max;
    double z_m;
};

// Values of this solver; each was checked for plausibility first: the
// subgrade cases against the semi-infinite beam below, the clay and sand
// cases against their trends (an axial load, a p-multiplier of 0.5, a soft
// top layer all deflect more; soil movement of 50 mm drags the head by less
// than 50 mm).
const std::vector<Scenario> CASES = {
    {"elastic_subgrade.json", 1, 0.03895780426, 137.4739947, 3.3},
    {"elastic_subgrade.json", 2, 0.01952691884, -213.3793586, 0.0},
    {"elastic_subgrade.json", 3, 0.03314576918, 99.73970041, 4.2},
    {"elastic_subgrade.json", 4, 0.01, 35.28792172, 3.3},
    {"elastic_subgrade.json", 5, 0.01, -109.2744638, 0.0},
    {"soft_clay.json", 1, 0.006955995009, 69.54311423, 2.7},
    {"soft_clay.json", 2, 0.007196212646, 71.71179178, 2.7},
    {"sand.json", 1, 0.008606615162, 151.1224784, 1.8},
    {"layered.json", 1, 0.01594007947, 129.6381767, 3.0},
    {"dist_conc.json", 1, 0.01978458082, 50.54685058, 5.1},
    {"soil_move.json", 1, 0.04881592811, 170.1091967, 6.0},
    {"py_multipliers.json", 1, 0.01673123108, 93.599791, 3.6},
    {"slope_batter.json", 1, 0.007068726552, 113.8411547, 1.8},
};

// The head shear balances the soil reaction and the printed line load
// (concentrated loads included) over the pile, and the tip carries neither
// shear nor moment.
void check_equilibrium(const runs::LoadCaseResult& lc, const std::string& label) {
    const auto& s = lc.solve;
    const std::size_t n = s.depth.size();
    ASSERT_GT(n, 2u) << label;
    double p = 0.0, w = 0.0, scale_factor = std::fabs(s.shear[0]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        p += 0.5 * (s.soil_p[i] + s.soil_p[i + 1]) * s.h;
        if (s.w_dist) w += 0.5 * ((*s.w_dist)[i] + (*s.w_dist)[i + 1]) * s.h;
    }
    for (const double x : s.soil_p) scale_factor = std::max(scale_factor, std::fabs(x) * s.h);
    scale_factor = std::max(scale_factor, std::fabs(w));
    EXPECT_NEAR(s.shear[0] + p + w, 0.0, 1e-3 * scale_factor) << label;
    EXPECT_NEAR(s.shear[n - 1], 0.0, 1e-6 * scale_factor) << label;
    EXPECT_NEAR(s.moment[n - 1], 0.0, 1e-6 * scale_factor * lc.solve.h) << label;
}

TEST(RunAllExamples, HeadDeflectionMaximumMomentAndEquilibrium) {
    std::string file;
    Project p;
    RunAllResult r;
    for (const auto& k : CASES) {
        const std::string label = std::string(k.file) + " #" + std::to_string(k.idx);
        if (file != k.file) {
            file = k.file;
            p = test::read_input(file);
            r = run_all(p);
            ASSERT_EQ(r.results.size(), p.pile_head_loads.size()) << label;
            for (const auto& lc : r.results) check_equilibrium(lc, label);
        }
        const auto& lc = r.results.at(k.idx - 1);
        EXPECT_EQ(lc.index, static_cast<std::int64_t>(k.idx));
        EXPECT_TRUE(lc.solve.converged) << label;
        EXPECT_EQ(lc.solve.abort_reason, "") << label;
        EXPECT_NEAR(lc.top_deflection, k.y0, 1e-9 * std::fabs(k.y0)) << label;
        EXPECT_NEAR(lc.max_moment, k.m_max, 1e-9 * std::fabs(k.m_max)) << label;
        EXPECT_NEAR(lc.depth_max_moment, k.z_m, 1e-9) << label;
    }
}

// A long elastic pile on a uniform subgrade k = Es·b: with beta =
// (k / 4EI)^(1/4), a free head under H deflects 2Hβ/k and carries its
// largest moment 0.3224 H/β at π/(4β); a fixed head deflects Hβ/k and takes
// the moment −H/(2β) at the head.
TEST(RunAllExamples, ElasticSubgradeMatchesTheSemiInfiniteBeam) {
    Project p = test::read_input("elastic_subgrade.json");
    const auto r = run_all(p);
    const double k = 2000.0 * 0.6, EI = 1e5, H = 100.0;
    const double beta = std::pow(k / (4.0 * EI), 0.25);
    const auto& free_head = r.results[0];
    EXPECT_NEAR(free_head.top_deflection, 2.0 * H * beta / k, 0.005 * 2.0 * H * beta / k);
    EXPECT_NEAR(free_head.top_slope, -2.0 * H * beta * beta / k, 0.005 * 2.0 * H * beta * beta / k);
    EXPECT_NEAR(free_head.max_moment, 0.3224 * H / beta, 0.005 * 0.3224 * H / beta);
    EXPECT_NEAR(free_head.depth_max_moment, M_PI / (4.0 * beta), r.model.h);
    const auto& fixed_head = r.results[1];
    EXPECT_NEAR(fixed_head.top_deflection, H * beta / k, 0.005 * H * beta / k);
    EXPECT_NEAR(fixed_head.max_moment, -H / (2.0 * beta), 0.005 * H / (2.0 * beta));
    // Prescribed head deflection y0 with zero moment needs the shear k·y0/(2β);
    // with zero slope k·y0/β.
    EXPECT_NEAR(r.results[3].solve.shear[0], k * 0.01 / (2.0 * beta), 0.005 * k * 0.01 / (2.0 * beta));
    EXPECT_NEAR(r.results[4].solve.shear[0], k * 0.01 / beta, 0.005 * k * 0.01 / beta);
}

// Side resistance along a soft-clay pile: both cases still converge, the
// head deflects less, and the printed results stay finite.
TEST(RunAllExamples, SideResistanceRunsEndToEnd) {
    Project p = test::read_input("soft_clay.json");
    const auto without = run_all(p);
    p.options.incl_side_resistance = true;
    p.side_resistance = {{0.0, 5.0}, {30.0, 40.0}};
    const auto with_side = run_all(p);
    ASSERT_EQ(with_side.results.size(), without.results.size());
    for (std::size_t i = 0; i < with_side.results.size(); ++i) {
        const auto& lc = with_side.results[i];
        ASSERT_TRUE(lc.solve.converged) << lc.solve.abort_reason;
        EXPECT_TRUE(std::isfinite(lc.top_deflection) && std::isfinite(lc.max_moment));
        EXPECT_LT(std::fabs(lc.top_deflection), std::fabs(without.results[i].top_deflection));
    }
}

// Shear deformation on a stocky elastic pile: the run goes through the
// shear-flexible solve, converges and deflects more at the head.
TEST(RunAllExamples, ShearDeformationRunsEndToEnd) {
    Project p = test::read_input("soft_clay.json");
    const auto without = run_all(p);
    p.options.include_shear_deformation = true;
    const auto with_shear = run_all(p);
    ASSERT_EQ(with_shear.results.size(), without.results.size());
    for (std::size_t i = 0; i < with_shear.results.size(); ++i) {
        const auto& lc = with_shear.results[i];
        ASSERT_TRUE(lc.solve.converged) << lc.solve.abort_reason;
        EXPECT_GT(std::fabs(lc.top_deflection), std::fabs(without.results[i].top_deflection));
    }
}

}  // namespace
}  // namespace kelvara::core::runs
