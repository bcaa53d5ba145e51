// Soft-clay piles with nodes at the edge of the small-deflection hold
// band: the held modulus is seventeen times below the secant just
// outside, so those nodes flip between the two on every pass until the
// hold-band guard pins them; the state pinned past the band is then no
// solution of the soil as given, and is told as such.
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

namespace kelvara::core::runs {
namespace {

// A 20 m steel pipe, 0.61 m by 12.7 mm, in soft clay (cu 20 kPa, effective
// unit weight 8 kN/m3, eps50 0.02), 100 increments, SI tolerance 2.54e-7 m.
Project pipe_in_soft_clay() {
    Project p;
    p.options.units = "SI";
    p.options.n_increments = 100;
    p.options.loading_type = "static";
    p.options.convergence_tol = 2.54e-7;
    p.pile_total_length = 20.0;
    Section s;
    s.name = "Pipe";
    s.type_key = "steel_pipe";
    s.top = 0.0;
    s.bottom = 20.0;
    s.params = Map{{"length", 20.0}, {"diameter", 610.0}, {"wall_thickness", 12.7}, {"fy", 345000.0},
                   {"Es", 200000000.0}};
    p.sections.push_back(s);
    SoilMaterial c;
    c.name = "Soft clay";
    c.model_key = "soft_clay";
    c.gamma_unsat = 8.0;  // no water table: the effective weight throughout
    c.gamma_sat = 18.0;
    c.params = Map{{"cu", 20.0}, {"eps50", 0.02}};
    p.soils.push_back(c);
    Layer l;
    l.name = "Layer 1";
    l.thickness = 25.0;
    l.soil_idx = 0;
    p.layers.push_back(l);
    return p;
}

PileHeadLoad applied_load(std::int64_t kind_code, double H) {
    PileHeadLoad lc;
    lc.load_type = kind_code;
    lc.v1 = H;
    lc.v2 = 0.0;
    return lc;
}

double info_number(const pycurves::PyCurve& c, const char* key) { return c.info.at(key).to_double(); }

// Nodes that end outside their band with the held modulus: the ones the
// iteration kept on the held side.
std::vector<std::size_t> held_outside_band(const model::PileModel& m, const solver::SolveResult& r) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < r.y.size(); ++i) {
        const pycurves::PyCurve& c = *m.curves[i];
        if (std::fabs(r.y[i]) > info_number(c, "es_hold_y") && r.es[i] == info_number(c, "es_hold_val"))
            out.push_back(i);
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

// The node a state off its curves names lies past its band, held at the
// band's modulus, and misses its curve by more than the tolerance explains.
void expect_named_off_curve(const model::PileModel& m, const solver::SolveResult& s, const std::string& label) {
    EXPECT_FALSE(s.converged) << label;
    EXPECT_EQ(s.abort_reason, "off_curve") << label;
    ASSERT_TRUE(s.diagnostics.off_curve) << label;
    const solver::OffCurveNode& k = *s.diagnostics.off_curve;
    const auto i = static_cast<std::size_t>(k.node);
    ASSERT_LT(i, m.curves.size()) << label;
    EXPECT_DOUBLE_EQ(k.depth, s.depth[i]) << label;
    EXPECT_DOUBLE_EQ(k.band, info_number(*m.curves[i], "es_hold_y")) << label;
    EXPECT_GT(std::fabs(k.deflection), k.band + s.diagnostics.convergence_tol) << label;
    EXPECT_GT(std::fabs(k.reaction - k.curve_reaction), k.allowed) << label;
    // The curve gives the size of the reaction; it acts against the deflection.
    EXPECT_DOUBLE_EQ(k.curve_reaction, -std::copysign(m.curves[i]->p(k.deflection), k.deflection)) << label;
    EXPECT_GE(k.nodes_off, 1) << label;
    EXPECT_TRUE(s.info.contains("off_curve")) << label;
}

// Head shear 200 kN with zero head rotation: the tip nodes cycle across the
// edge of their band until the guard pins them to the held side. The state
// the passes then settle on is the solution of a model whose bands cover
// those nodes, not of the soil as given: the final check refuses it, naming
// the node, on every evaluation path alike.
TEST(HoldBandCycle, APinnedStatePastTheBandIsNoSolutionOfTheSoilAndNamesItsNode) {
    Project p = pipe_in_soft_clay();
    model::PileModel m = model::build_model(p);
    const PileHeadLoad lc = applied_load(2, 200.0);
    const auto r = run_load_case(p, m, lc);
    expect_named_off_curve(m, r.solve, "default path");
    EXPECT_LT(r.solve.iterations, 500);

    struct EvalPath {
        const char* label;
        bool kernels, scalar;
    };
    for (const EvalPath j : {EvalPath{"kernels off", false, false}, EvalPath{"scalar rule", true, true}}) {
        settings::ScopedOverride k(evaluators::SNB_MODULE, j.kernels);
        settings::ScopedOverride s(evaluators::FORCE_SCALAR, j.scalar);
        model::PileModel mj = model::build_model(p);
        const auto rj = run_load_case(p, mj, lc);
        EXPECT_EQ(rj.solve.iterations, r.solve.iterations) << j.label;
        EXPECT_EQ(rj.solve.diagnostics.off_curve, r.solve.diagnostics.off_curve) << j.label;
        EXPECT_TRUE(same_bits(rj.solve.y, r.solve.y)) << j.label;
        EXPECT_TRUE(same_bits(rj.solve.es, r.solve.es)) << j.label;
    }

    // The model whose bands do cover the held nodes has that state as its
    // own solution, and the check takes it.
    const std::vector<std::size_t> held_nodes = held_outside_band(m, r.solve);
    ASSERT_FALSE(held_nodes.empty());
    model::PileModel breadth = m;
    for (std::size_t i : held_nodes) breadth.curves[i]->info.set("es_hold_y", Value(1.0));
    const auto rl = run_load_case(p, breadth, lc);
    ASSERT_TRUE(rl.solve.converged) << rl.solve.abort_reason;
    EXPECT_FALSE(rl.solve.diagnostics.off_curve);
    EXPECT_NEAR(rl.solve.slope[0], 0.0, 1e-12);
    hold_band_cycle_check_equilibrium(rl.solve);
    for (std::size_t i = 0; i < r.solve.y.size(); ++i)
        EXPECT_NEAR(rl.solve.y[i], r.solve.y[i], 4.0 * 2.54e-7) << "node " << i;
}

// The shear-deformation path holds the same band and is judged alike: a
// head load so small that the head deflects by about the band's width.
TEST(HoldBandCycle, TheShearDeformationPathIsJudgedAgainstTheCurvesToo) {
    Project p = pipe_in_soft_clay();
    p.options.include_shear_deformation = true;
    p.sections[0].type_key = "elastic";
    p.sections[0].params = Map{{"structural_shape", "circular"}, {"elastic_mod", 200000000.0},
                               {"diameter", 610.0}, {"inertia", 1.0899e9}};
    for (const auto& [kind_code, H] : {std::pair{1, 0.05}, std::pair{2, 0.1}}) {
        model::PileModel m = model::build_model(p);
        const auto r = run_load_case(p, m, applied_load(kind_code, H));
        EXPECT_EQ(r.solve.info.at("geser_jalur").as_text(), "fem_timoshenko");
        expect_named_off_curve(m, r.solve, "head " + std::to_string(kind_code));
    }
}

}  // namespace
}  // namespace kelvara::core::runs
