// Soft-clay piles with nodes at the edge of the small-deflection hold
// band: the held modulus is seventeen times below the secant just
// outside, so those nodes flip between the two on every pass until the
// hold-band guard pins them and settles them at the edge, where the curve
// read as a graph holds every reaction between its two sides. The state is
// then a solution of the soil as given, checked here node by node from the
// curves themselves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/settings.h"
#include "core/evaluators/switches.h"
#include "core/model/build_model.h"
#include "core/runs/helpers.h"
#include "core/runs/runs.h"
#include "on_curves.h"
#include "soft_clay_pipe.h"

namespace kelvara::core::runs {
namespace {

// The 610 mm pipe in soft clay of cu 20 kPa, its effective unit weight
// 8 kN/m3 throughout (no water table).
Project pipe_in_soft_clay() { return test::soft_clay_pipe(610.0, 20.0, 100, 8.0, 18.0); }

PileHeadLoad applied_load(std::int64_t kind_code, double H) {
    PileHeadLoad lc;
    lc.load_type = kind_code;
    lc.v1 = H;
    lc.v2 = 0.0;
    return lc;
}

double info_number(const pycurves::PyCurve& c, const char* key) { return c.info.at(key).to_double(); }

// Nodes that stand at their band's edge (within the tolerance) with a
// modulus strictly between the held one and the curve's just past the edge:
// the ones the guard settled on the step.
std::vector<std::size_t> settled_at_edge(const model::PileModel& m, const solver::SolveResult& r) {
    std::vector<std::size_t> out;
    const double tol = r.diagnostics.convergence_tol;
    for (std::size_t i = 0; i < r.y.size(); ++i) {
        const pycurves::PyCurve& c = *m.curves[i];
        const double band = info_number(c, "es_hold_y"), a = std::fabs(r.y[i]);
        if (!(band > 0.0) || !(std::fabs(a - band) <= tol)) continue;
        const double held = info_number(c, "es_hold_val");
        const double past = std::nextafter(band, 1.0);
        const double outer = c.p(past) / past;
        if (r.es[i] > held && r.es[i] < outer) out.push_back(i);
    }
    return out;
}

// The head shear balances the soil reaction over the pile.
void hold_band_cycle_check_equilibrium(const solver::SolveResult& s) {
    double p = 0.0, scale_factor = std::fabs(s.shear[0]);
    for (std::size_t i = 0; i + 1 < s.depth.size(); ++i) p += 0.5 * (s.soil_p[i] + s.soil_p[i + 1]) * s.h;
    for (const double x : s.soil_p) scale_factor = std::max(scale_factor, std::fabs(x) * s.h);
    EXPECT_NEAR(s.shear[0] + p, 0.0, 1e-3 * scale_factor);
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
    return true;
}

// A solved state: converged, every node on its own curve read from the
// curve, the head shear balanced by the soil, and the same head as the same
// pile solved to a far tighter tolerance.
void expect_solved_on_curves(Project p, const model::PileModel& m, const PileHeadLoad& lc,
                             const solver::SolveResult& s, const std::string& label) {
    ASSERT_TRUE(s.converged) << label << ": " << s.abort_reason;
    EXPECT_FALSE(s.diagnostics.off_curve) << label;
    const std::vector<std::string> off = test::nodes_off_their_curves(m, s);
    EXPECT_TRUE(off.empty()) << label << ": " << off.front();
    hold_band_cycle_check_equilibrium(s);
    p.options.convergence_tol = 3e-9;
    model::PileModel tight_model = model::build_model(p);
    const auto tight = run_load_case(p, tight_model, lc);
    ASSERT_TRUE(tight.solve.converged) << label << " at 3e-9: " << tight.solve.abort_reason;
    for (std::size_t i = 0; i < s.y.size(); ++i)
        ASSERT_NEAR(s.y[i], tight.solve.y[i], 4.0 * s.diagnostics.convergence_tol) << label << ", node " << i;
}

// Head shear 200 kN with zero head rotation (and the free head at 100 kN):
// nodes near the tip cycle across the edge of their band until the guard
// pins them. Settled at the edge, the state is the soil's own solution, on
// every evaluation path alike; held at the band's modulus past the band,
// the state would be refused as no solution, the fault this guards against.
TEST(HoldBandCycle, ANodeCyclingAcrossItsBandsEdgeIsSettledThereAndThePileSolved) {
    for (const std::int64_t increments : {100, 500})
    for (const auto& [kind_code, H] : {std::pair{2, 200.0}, std::pair{1, 100.0}}) {
        Project p = pipe_in_soft_clay();
        p.options.n_increments = increments;
        const std::string label = "head " + std::to_string(kind_code) + ", " + std::to_string(increments) + " increments";
        model::PileModel m = model::build_model(p);
        const PileHeadLoad lc = applied_load(kind_code, H);
        const auto r = run_load_case(p, m, lc);
        expect_solved_on_curves(p, m, lc, r.solve, label);
        EXPECT_FALSE(settled_at_edge(m, r.solve).empty()) << label << ": no node settled on its step";
        EXPECT_LT(r.solve.iterations, 500) << label;

        struct EvalPath {
            const char* label;
            bool kernels, scalar;
        };
        for (const EvalPath j : {EvalPath{"kernels off", false, false}, EvalPath{"scalar rule", true, true}}) {
            settings::ScopedOverride k(evaluators::SNB_MODULE, j.kernels);
            settings::ScopedOverride sc(evaluators::FORCE_SCALAR, j.scalar);
            model::PileModel mj = model::build_model(p);
            const auto rj = run_load_case(p, mj, lc);
            EXPECT_EQ(rj.solve.iterations, r.solve.iterations) << label << ", " << j.label;
            EXPECT_EQ(rj.solve.converged, r.solve.converged) << label << ", " << j.label;
            EXPECT_TRUE(same_bits(rj.solve.y, r.solve.y)) << label << ", " << j.label;
            EXPECT_TRUE(same_bits(rj.solve.es, r.solve.es)) << label << ", " << j.label;
        }
    }
}

// The shear-deformation path holds the same band and settles alike: a
// head load so small that the head deflects by about the band's width.
TEST(HoldBandCycle, TheShearDeformationPathSettlesItsNodesOnTheirCurvesToo) {
    Project p = pipe_in_soft_clay();
    p.options.include_shear_deformation = true;
    p.sections[0].type_key = "elastic";
    p.sections[0].params = Map{{"structural_shape", "circular"}, {"elastic_mod", 200000000.0},
                               {"diameter", 610.0}, {"inertia", 1.0899e9}};
    for (const auto& [kind_code, H] : {std::pair{1, 0.05}, std::pair{2, 0.1}}) {
        model::PileModel m = model::build_model(p);
        const PileHeadLoad lc = applied_load(kind_code, H);
        const auto r = run_load_case(p, m, lc);
        EXPECT_EQ(r.solve.info.at("geser_jalur").as_text(), "fem_timoshenko");
        expect_solved_on_curves(p, m, lc, r.solve, "head " + std::to_string(kind_code));
    }
}

}  // namespace
}  // namespace kelvara::core::runs
