#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/section_props/steel_geometry.h"
#include "core/steel_fiber/steel_ei.h"
#include "core/steel_fiber/steel_mphi.h"
#include "core/steel_fiber/steel_profile.h"
#include "point_standin.h"

namespace kelvara::core::steel_fiber {
namespace {

using test::sec;
namespace mc = moment_curvature;

const Section kSteelMphiPipe = sec("steel_pipe", {{"diameter", 24.0}, {"wall_thickness", 0.5}});
// These must equal the US defaults, because the pipe above enters neither fy nor Es.
constexpr double FY = 36000.0, ES = 29000000.0;

// Takes the area from the library's geometry, so that the exact comparisons do not hinge on the
// rounding of a formula written out here.
double pipe_area() { return steel_fiber::detail::steel_geom(kSteelMphiPipe, "US").second; }

TEST(SteelGrid, PipeAtZeroThrustHas94Values) {
    // Curvatures are multiples of one base step. They grow by 1 up to 39, by 2 up to 119 and then
    // by 8. The stop lies at (5 / 12) / (1.7 / 960) = 235.3 base steps, so the values run 127, 135
    // and on to 231 and 239, the 94th.
    const auto grid = steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, ES, 0.0);
    const double eps_y = FY / ES;
    // The base step spreads 1.7 yield strains, less the thrust strain, over 80 steps at half
    // depth.
    const double base = (1.7 * eps_y - 0.0 / (ES * pipe_area())) / (80 * (24.0 / 2.0));
    const double phi_stop = (5.0 * eps_y) / 12.0;
    ASSERT_EQ(grid.size(), 94u);
    EXPECT_EQ(grid[0], base);
    EXPECT_EQ(grid[38], base * 39);
    EXPECT_EQ(grid[39], base * 41);
    EXPECT_EQ(grid[78], base * 119);
    EXPECT_EQ(grid[79], base * 127);
    EXPECT_EQ(grid.back(), base * 239);
    EXPECT_LT(grid[92], phi_stop);
    // The first value at or past the stop is kept, so the grid reaches the strain ceiling and does
    // not end short of it.
    EXPECT_GE(grid[93], phi_stop);
    EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end()));
}

TEST(SteelGrid, ThrustShapesTheFirstStep) {
    const double A = pipe_area();
    const double eps_y = FY / ES;
    const double base0 = (1.7 * eps_y) / (80 * 12.0);
    // A thrust strain of at least 1.7 yield strains: a thousandth of the
    // zero-thrust step, and all 199 values stay below the stop.
    const auto big = steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, ES, 2.0 * FY * A);
    ASSERT_EQ(big.size(), 199u);
    EXPECT_EQ(big[0], base0 * 0.001);
    // In units of base0 the last value is only 17.7, while the stop is at 235.3, so it is the cap
    // of 199 values that ends this grid.
    EXPECT_EQ(big.back(), base0 * 0.001 * 17719);
    // From here to the end 40 steps cover 17719 - 2359 = 15360, or 384 each on average, against 8
    // in the zero-thrust grid.
    EXPECT_EQ(big[198 - 40], base0 * 0.001 * 2359);
    // Tension makes the steps larger, so the stop comes sooner.
    const double P = -0.5 * FY * A;
    const auto tension = steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, ES, P);
    // P is negative, so subtracting its strain adds: 1.7 + 0.5 = 2.2 yield strains, a step about
    // 1.29 times base0.
    EXPECT_EQ(tension[0], (1.7 * eps_y - P / (ES * A)) / (80 * 12.0));
    EXPECT_GT(tension[0], base0);
    EXPECT_LT(tension.size(), 94u);
    // Compression below the span makes them smaller.
    EXPECT_GT(steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, ES, 0.5 * FY * A).size(), 94u);
}

TEST(SteelGrid, UnusableGeometryTakesTheUniformGrid) {
    // The fallback is 120 equal steps ending at phi_max. The product is formed before the
    // division, as the vectors are compared exactly.
    auto uniform = [](double phi_max) {
        std::vector<double> g;
        for (int i = 1; i <= 120; ++i) g.push_back((phi_max * i) / 120.0);
        return g;
    };
    // A section without dimensions, a zero depth, a zero fy and a zero Es each lead to the
    // fallback. Its end is a strain of 0.05 over half the depth, 0.05 / 0.25 = 0.2 here, or 1.0
    // when the depth is zero and cannot divide.
    const Section none = sec("steel_h_strong");
    EXPECT_EQ(steel_fiber::detail::steel_mphi_grid(none, "US", 0.5, FY, ES, 0.0), uniform(0.05 / 0.25));
    EXPECT_EQ(steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 0.0, FY, ES, 0.0), uniform(1.0));
    EXPECT_EQ(steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, 0.0, ES, 0.0), uniform(0.05 / 12.0));
    EXPECT_EQ(steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, 0.0, 0.0), uniform(0.05 / 12.0));
}

// The larger extreme-fibre strain of a point.
double strain_at(const mc::MPhiPoint& p) { return std::max(p.eps_comp, -p.eps_tens); }

TEST(SteelPoints, PipeWalksTheGridUntilFiveYieldStrains) {
    test::Recorder recorder_ptr;
    const SweepServices l = test::bisection_services(&recorder_ptr);
    const auto res = steel_mphi_pts(kSteelMphiPipe, "US", 0.0, 120, false, l);
    ASSERT_TRUE(res);
    const auto& pts = res->pts;
    const double I = steel_fiber_profile(kSteelMphiPipe, "US").I;
    EXPECT_EQ(res->EI_given, ES * I);
    EXPECT_EQ(res->eps_stop, 5.0 * (FY / ES));
    const auto grid = steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, ES, 0.0);
    ASSERT_FALSE(pts.empty());
    ASSERT_LE(pts.size(), grid.size());
    // The walk ends at the first point that reaches the ceiling.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) EXPECT_LT(strain_at(pts[i]), res->eps_stop) << i;
    // The point that crosses the ceiling belongs to the curve; dropping it would end the curve
    // below five yield strains.
    EXPECT_GE(strain_at(pts.back()), res->eps_stop);
    const auto calls = recorder_ptr.calls();
    // One solver call per point: no retries, and nothing is solved beyond the stop.
    ASSERT_EQ(calls.size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].phi, grid[i]);
        EXPECT_EQ(pts[i].EI, pts[i].M / pts[i].phi);
        EXPECT_EQ(pts[i].eps_comp, pts[i].phi * pts[i].c);
        EXPECT_TRUE(pts[i].converged);
        EXPECT_EQ(pts[i].eps_steel, 0.0);
        EXPECT_FALSE(pts[i].cracked);
        EXPECT_EQ(calls[i].phi, grid[i]);
        // The slice count is fixed at 100, whatever the caller passes; 120 was passed above.
        EXPECT_EQ(calls[i].nslices, 100);
        EXPECT_EQ(calls[i].h, 24.0);
        EXPECT_EQ(calls[i].centroid, 12.0);
        EXPECT_EQ(calls[i].gross_I, I);
        EXPECT_EQ(calls[i].Ag, 0.0);
        EXPECT_EQ(calls[i].fc, 4000.0);
        EXPECT_EQ(calls[i].units, "US");
    }
    // Elastic at first, then the moment keeps rising towards the plastic moment.
    EXPECT_NEAR(pts[0].EI / res->EI_given, 1.0, 1e-3);
    for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(pts[i].M, pts[i - 1].M);
}

TEST(SteelPoints, CentroidOfAnUnsymmetricProfileAndSiConcrete) {
    test::Recorder recorder_ptr;
    const SweepServices l = test::bisection_services(&recorder_ptr);
    // A tee about its strong axis, every dimension entered.
    const auto s = sec("aisc_strong", {{"aisc_family", "WT"}, {"depth", 178}, {"flange_width", 368},
                                       {"flange_thickness", 18}, {"web_thickness", 11.2}});
    ASSERT_TRUE(steel_mphi_pts(s, "SI", 0.0, 120, false, l));
    const auto pb = section_props::steel_shape_profile(s, "SI");
    const auto calls = recorder_ptr.calls();
    ASSERT_FALSE(calls.empty());
    // A tee's centroid is not at half depth. Passing h / 2 would take moments about the wrong
    // axis, and the next check makes sure this section can reveal that.
    EXPECT_EQ(calls[0].centroid, pb->properties().c);
    EXPECT_NE(calls[0].centroid, pb->h() / 2.0);
    EXPECT_EQ(calls[0].fc, 30000.0);
    EXPECT_EQ(calls[0].units, "SI");
}

TEST(SteelPoints, SliceCountOfTheCallerHasNoEffect) {
    const SweepServices l = test::bisection_services();
    const auto a = steel_mphi_pts(kSteelMphiPipe, "US", 1000.0, 120, false, l);
    const auto b = steel_mphi_pts(kSteelMphiPipe, "US", 1000.0, 7, false, l);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->pts.size(), b->pts.size());
    for (std::size_t i = 0; i < a->pts.size(); ++i) EXPECT_EQ(a->pts[i].M, b->pts[i].M);
}

// At 0.4 of yield stress the thrust strain is 0.4 yield strains, which counts towards the ceiling
// of 5. The normal walk thus ends when the fibre strain of a point reaches 4.6 yield strains,
// while the ei_only walk goes on to the full 5.
TEST(SteelPoints, ThrustAddsItsStrainToTheStopAndEiOnlyUsesTheBendingGrid) {
    test::Recorder recorder_ptr;
    const SweepServices l = test::bisection_services(&recorder_ptr);
    const double A = pipe_area();
    const double P = 0.4 * FY * A;
    const double eps_ax = std::fabs(P) / (ES * A);
    const auto axial = steel_mphi_pts(kSteelMphiPipe, "US", P, 120, false, l);
    ASSERT_TRUE(axial);
    for (std::size_t i = 0; i + 1 < axial->pts.size(); ++i)
        EXPECT_LT(strain_at(axial->pts[i]) + eps_ax, axial->eps_stop);
    EXPECT_GE(strain_at(axial->pts.back()) + eps_ax, axial->eps_stop);
    const auto thrust_grid = steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, ES, P);
    // With this thrust the first step comes from 1.7 - 0.4 = 1.3 yield strains, so it differs from
    // the bending grid used below.
    EXPECT_EQ(axial->pts[0].phi, thrust_grid[0]);

    // The recorder keeps adding calls, so this marks where those of the second curve begin.
    const std::size_t before = recorder_ptr.calls().size();
    // The flag changes the grid and the stop to those of zero thrust, but each point is still
    // solved in equilibrium with P.
    const auto ei_only = steel_mphi_pts(kSteelMphiPipe, "US", P, 120, true, l);
    ASSERT_TRUE(ei_only);
    const auto bending_grid = steel_fiber::detail::steel_mphi_grid(kSteelMphiPipe, "US", 24.0, FY, ES, 0.0);
    for (std::size_t i = 0; i < ei_only->pts.size(); ++i) EXPECT_EQ(ei_only->pts[i].phi, bending_grid[i]);
    for (std::size_t i = 0; i + 1 < ei_only->pts.size(); ++i) EXPECT_LT(strain_at(ei_only->pts[i]), ei_only->eps_stop);
    EXPECT_GE(strain_at(ei_only->pts.back()), ei_only->eps_stop);
    const auto calls = recorder_ptr.calls();
    for (std::size_t i = before; i < calls.size(); ++i) EXPECT_EQ(calls[i].P, P);  // still solved at the thrust
}

TEST(SteelPoints, APointThatDidNotConvergeIsNotShownAsConverged) {
    int n = 0;
    SweepServices s;
    s.mphi_point = [&n](const mc::FiberSection& f, const mc::Concrete& c, double P, double phi, int k) {
        auto p = test::bisection_point(f, c, P, phi, k);
        // Spoils the third point alone. The walk must neither stop there nor hide the flag, and
        // its neighbours keep theirs.
        if (++n == 3) p.converged = false;
        return p;
    };
    const auto res = steel_mphi_pts(kSteelMphiPipe, "US", 0.0, 120, false, s);
    ASSERT_TRUE(res && res->pts.size() > 3);
    EXPECT_TRUE(res->pts[1].converged);
    EXPECT_FALSE(res->pts[2].converged);
    EXPECT_TRUE(res->pts[3].converged);
}

TEST(SteelPoints, RolledPipeCarriesNoThrust) {
    test::ShippedTable table;
    const SweepServices l = test::bisection_services();
    // The entered area must not open a way round the refusal: this shape takes no thrust at all.
    const auto s = sec("aisc_strong", {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6SCH40"}, {"depth", 6.625},
                                       {"area", 5.2}});
    EXPECT_TRUE(steel_mphi_pts(s, "US", 0.0, 120, false, l));
    // Negative zero counts as no thrust.
    EXPECT_TRUE(steel_mphi_pts(s, "US", -0.0, 120, false, l));
    struct Case {
        double P;
        const char* msg;
    };
    // The sign of the thrust chooses between compression and tension in the message, and the
    // number is shown with four significant digits: -12345.6 becomes -1.235e+04.
    const Case cases[] = {
        {10.0, "Section 'S1' (AISC Pipe shape) has no axial capacity in compression; an axial thrust of 10 cannot be "
               "carried. Use zero axial load, or model the pile as a Steel Pipe section."},
        {-12345.6, "Section 'S1' (AISC Pipe shape) has no axial capacity in tension; an axial thrust of -1.235e+04 "
                   "cannot be carried. Use zero axial load, or model the pile as a Steel Pipe section."},
    };
    for (const auto& c : cases) {
        try {
            steel_mphi_pts(s, "US", c.P, 120, false, l);
            ADD_FAILURE() << c.P;
        } catch (const AxialCapacityError& e) {
            EXPECT_EQ(e.message(), c.msg);
        }
    }
}

TEST(SteelPoints, ThrustUpToTwoPercentAboveTheSquashLoad) {
    test::ShippedTable table;
    const SweepServices l = test::bisection_services();
    const auto s = sec("aisc_strong", {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 14.0},
                                       {"flange_width", 14.5}, {"flange_thickness", 0.71}, {"web_thickness", 0.44},
                                       {"fy", 50000.0}},
                       "Pile A");
    const double squash = 26.5 * 50000.0;  // the table's area, not the dimensions'
    // This also tells the two areas apart. The entered plates add up to 2 * 14.5 * 0.71 + 12.58 *
    // 0.44 = 26.1 in², whose limit of 1.02 * 26.1 = 26.65 would refuse the 1.01 * 26.5 = 26.77
    // used here.
    EXPECT_NO_THROW(steel_mphi_pts(s, "US", 1.01 * squash, 120, false, l));
    // Exactly on the limit in tension, which is still accepted. The factor is multiplied with the
    // area first, since at the limit the last bit of rounding decides.
    EXPECT_NO_THROW(steel_mphi_pts(s, "US", -(1.02 * 26.5) * 50000.0, 120, false, l));
    try {
        // 1.0201 * 1325000 = 1351632.5, printed as 1.352e+06. The message names the squash load
        // itself, not the load with its 2 percent margin.
        steel_mphi_pts(s, "US", 1.0201 * squash, 120, false, l);
        ADD_FAILURE();
    } catch (const AxialCapacityError& e) {
        EXPECT_EQ(e.message(),
                  "Axial thrust 1.352e+06 lbs exceeds the steel squash load A*fy = 1.325e+06 lbs of section 'Pile A'.");
    }
    EXPECT_THROW(steel_mphi_pts(s, "US", -1.0201 * squash, 120, false, l), AxialCapacityError);
}

TEST(SteelPoints, UnreadableMaterialTakesTheDefaults) {
    const SweepServices l = test::bisection_services();
    const Map pipe = {{"diameter", 600}, {"wall_thickness", 12}};
    struct Case {
        Value fy;
        Value Es;
    };
    // Zero, blank, unreadable text and false each fall back to the SI defaults, in fy and Es
    // independently. No error is raised, so a mistyped strength yields the curve of the default
    // steel.
    const Case cases[] = {{0, Value()}, {"high", ""}, {Value(), 0.0}, {false, "stiff"}};
    for (const auto& c : cases) {
        Map p = pipe;
        p["fy"] = c.fy;
        p["Es"] = c.Es;
        const auto res = steel_mphi_pts(sec("steel_pipe", p), "SI", 0.0, 120, false, l);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->eps_stop, 5.0 * (248211.0 / 199948000.0));
        EXPECT_EQ(res->EI_given, 199948000.0 * steel_fiber_profile(sec("steel_pipe", p), "SI").I);
    }
    Map p = pipe;
    // Text that holds a number is used as that number.
    p["fy"] = "300000";
    EXPECT_EQ(steel_mphi_pts(sec("steel_pipe", p), "SI", 0.0, 120, false, l)->eps_stop,
              5.0 * (300000.0 / 199948000.0));
    // Any unit text other than "US" takes the SI defaults.
    EXPECT_EQ(steel_mphi_pts(sec("steel_pipe", pipe), "si", 0.0, 120, false, l)->eps_stop,
              5.0 * (248211.0 / 199948000.0));
}

TEST(SteelPoints, NoUsableProfileGivesNoCurve) {
    // Any call to this solver throws, so the checks below also prove that the profile is tested
    // before the first point is solved.
    SweepServices never;
    never.mphi_point = [](const mc::FiberSection&, const mc::Concrete&, double, double, int) -> mc::MPhiPoint {
        throw std::logic_error("no point should be solved");
    };
    EXPECT_FALSE(steel_mphi_pts(sec("steel_pipe"), "US", 0.0, 120, false, never));
    EXPECT_FALSE(
        steel_mphi_pts(sec("steel_c", {{"depth", 10.0}, {"flange_width", 3.0}}), "US", 0.0, 120, false, never));
    // The missing profile is noticed before the thrust is checked; otherwise 1e12 would throw
    // AxialCapacityError.
    EXPECT_FALSE(steel_mphi_pts(sec("steel_h_weak", {{"depth", 10.0}}), "US", 1e12, 120, false, never));
}

TEST(SteelPoints, ErrorsOfThePointSolverPassThrough) {
    int n = 0;
    SweepServices s;
    s.mphi_point = [&n](const mc::FiberSection& f, const mc::Concrete& c, double P, double phi, int k) {
        // The curve is cancelled partway, after four good points. The exception has to reach the
        // caller and not turn into a shortened curve.
        if (++n == 5) throw Cancelled("Cancelled by the user.");
        return test::bisection_point(f, c, P, phi, k);
    };
    EXPECT_THROW(steel_mphi_pts(kSteelMphiPipe, "US", 0.0, 120, false, s), Cancelled);
    // The lambda counts through a reference to n. Without this reset the count would already be
    // past 5 and the second call would not throw.
    n = 0;
    EXPECT_THROW(steel_fiber_mphi(kSteelMphiPipe, "US", 0.0, 120, s), Cancelled);
}

TEST(SteelPoints, WithoutAPointSolverTheCurveIsRefused) {
    // An explicitly passed empty SweepServices holds no solver and is refused, with no fallback to
    // the engine's own.
    EXPECT_THROW(steel_mphi_pts(kSteelMphiPipe, "US", 0.0, 120, false, SweepServices{}), NotImplementedError);
}

TEST(SteelPoints, LargestMomentLiesNearThePlasticMomentOfTheTable) {
    test::ShippedTable table;
    const SweepServices l = test::bisection_services();
    const double fy = 50000.0;
    const Map w14x90 = {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 14.0}, {"flange_width", 14.5},
                        {"flange_thickness", 0.71}, {"web_thickness", 0.44}, {"fy", fy}};
    Map pipe6 = {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6SCH40"}, {"depth", 6.625}, {"fy", fy}};
    // Plastic moduli of the steel manual (in³).
    struct Case {
        Section s;
        double Z;
    };
    const Case cases[] = {
        {sec("aisc_strong", w14x90), 157.0},
        {sec("aisc_weak", w14x90), 75.6},
        {sec("aisc_strong", pipe6), 10.6},
        {sec("steel_pipe", {{"diameter", 6.625}, {"wall_thickness", 0.261}, {"fy", fy}}), 10.6},
    };
    for (const auto& c : cases) {
        const auto res = steel_mphi_pts(c.s, "US", 0.0, 120, false, l);
        ASSERT_TRUE(res) << c.s.type_key;
        double m = 0.0;
        for (const auto& p : res->pts) m = std::max(m, p.M);
        // The walk ends at five yield strains, when the fibres near the neutral axis are still
        // elastic, so the largest moment only comes close to Z * fy.
        EXPECT_NEAR(m / (c.Z * fy), 1.0, 0.03) << c.s.type_key << " " << m;
    }
}

}  // namespace
}  // namespace kelvara::core::steel_fiber
