/*
 * Checks how the moment-curvature points of a steel section become a bending stiffness that
 * depends on curvature. curve_ei_function is tried on hand-made points, then steel_fiber_mphi is
 * run on one pipe and compared with the points steel_mphi_pts gives for the same input. For the
 * Caltrans idealisation, service() puts an Ideal behind caltrans_idealize, which records the yield
 * strain and elastic stiffness it was handed. The services hold that Ideal by reference, so it has
 * to be declared before them and outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/base/errors.h"
#include "core/evaluators/ei_functions.h"
#include "core/steel_fiber/steel_ei.h"
#include "core/steel_fiber/steel_mphi.h"
#include "core/steel_fiber/steel_profile.h"
#include "point_standin.h"

namespace kelvara::core::steel_fiber {
namespace {

using test::sec;
namespace mc = moment_curvature;

// Null when f is not a table, so it also serves to prove that no table was made. The pointer
// borrows from f: chained use on a temporary works because the temporary lives to the end of the
// full expression.
const evaluators::TableEIFunction* table_of(const soil_profile::EiFunctionPtr& f) {
    return dynamic_cast<const evaluators::TableEIFunction*>(f.get());
}

// Derives EI from M and phi, with 0.0 at zero curvature to avoid the division.
mc::MPhiPoint point(double phi, double M, double sig_steel = 0.0) {
    return mc::MPhiPoint{.phi = phi, .M = M, .EI = phi != 0 ? M / phi : 0.0, .c = 0.0, .eps_comp = 0.0,
                         .eps_tens = 0.0, .sig_steel = sig_steel};
}

TEST(CurveEI, TableOfThePositiveCurvatures) {
    // Out of order on purpose, with one negative and one zero curvature that must be dropped;
    // their moments 99 and 5 would stand out in the table.
    const std::vector<mc::MPhiPoint> pts = {point(0.002, 30.0), point(-0.5, 99.0), point(0.001, 20.0),
                                            point(0.0, 5.0), point(0.003, 35.0)};
    const auto f = curve_ei_function(pts);
    const auto* t = table_of(f);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->fiber_xs(), (std::vector<double>{0.001, 0.002, 0.003}));
    EXPECT_EQ(t->fiber_Ms(), (std::vector<double>{20.0, 30.0, 35.0}));
    EXPECT_EQ(t->fiber_ei_lo(), 20.0 / 0.001);
    // Below the first curvature the stiffness stays at the first secant, 20 / 0.001 = 20000.
    EXPECT_EQ((*f)(0.0005), 20.0 / 0.001);
    EXPECT_EQ((*f)(-0.0015), (*f)(0.0015));
    // The moment is interpolated, not the stiffness: halfway between 20 and 30 it is 25, so EI is
    // 25 / 0.0015 = 16667. Averaging the stiffnesses 20000 and 15000 would give 17500.
    EXPECT_DOUBLE_EQ((*f)(0.0015), 25.0 / 0.0015);
    // Past the last point the moment is held at 35, so the stiffness falls as 1 / phi.
    EXPECT_EQ((*f)(0.01), 35.0 / 0.01);
    EXPECT_EQ(table_of(curve_ei_function(pts, 7.5))->fiber_ei_lo(), 7.5);
    // A zero initial stiffness counts as not given.
    EXPECT_EQ(table_of(curve_ei_function(pts, 0.0))->fiber_ei_lo(), 20.0 / 0.001);
    // Equal curvatures keep their order.
    const auto tie = curve_ei_function({point(0.002, 2.0), point(0.001, 1.0), point(0.002, 3.0)});
    EXPECT_EQ(table_of(tie)->fiber_Ms(), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST(CurveEI, NoPositiveCurvatureGivesOneStiffnessWithoutATable) {
    const std::vector<mc::MPhiPoint> none = {point(0.0, 1.0), point(-0.1, 2.0)};
    // With nothing to tabulate, the given stiffness holds at any curvature; a missing or zero one
    // becomes 1.0, so the function does not return zero.
    for (const auto& [ei, expect] : std::vector<std::pair<std::optional<double>, double>>{
             {std::nullopt, 1.0}, {0.0, 1.0}, {4.5e6, 4.5e6}}) {
        const auto f = curve_ei_function(none, ei);
        EXPECT_FALSE(table_of(f));
        EXPECT_EQ((*f)(0.3), expect);
        EXPECT_EQ((*f)(-7.0), expect);
    }
    EXPECT_EQ((*curve_ei_function({}))(1.0), 1.0);
}

// Sets neither fy nor Es, so the US defaults 36000 and 29000000 apply. Tests that need other
// parameters change a copy.
const Section kPipe = sec("steel_pipe", {{"diameter", 24.0}, {"wall_thickness", 0.5}});

TEST(SteelEI, FibreCurveWithoutIdealisation) {
    const SweepServices l = test::bisection_services();
    const auto pts = steel_mphi_pts(kPipe, "US", 0.0, 120, false, l);
    const auto res = steel_fiber_mphi(kPipe, "US", 0.0, 120, l);
    ASSERT_TRUE(pts && res);
    const auto* t = table_of(res->ei);
    ASSERT_TRUE(t);
    std::vector<double> xs, Ms;
    for (const auto& p : pts->pts) {
        xs.push_back(p.phi);
        Ms.push_back(p.M);
    }
    EXPECT_EQ(t->fiber_xs(), xs);
    EXPECT_EQ(t->fiber_Ms(), Ms);
    EXPECT_EQ(t->fiber_ei_lo(), Ms[0] / xs[0]);
    EXPECT_EQ(res->Mp, *std::max_element(Ms.begin(), Ms.end()));
    // The reported EI is the gross E * I, not the first secant of the table, which is checked
    // separately above.
    EXPECT_EQ(res->EI, 29000000.0 * steel_fiber_profile(kPipe, "US").I);
    EXPECT_EQ((*res->ei)(xs[0] / 2.0), Ms[0] / xs[0]);  // below the first curvature
    EXPECT_EQ((*res->ei)(-xs[3]), (*res->ei)(xs[3]));
}

// An idealisation stand-in that records what it was asked.
struct Ideal {
    std::vector<std::pair<double, std::optional<double>>> asked;  // (eps_y, override)
    // Needs at least one point, since it reads the largest moment and the last curvature. The
    // factor 0.95 keeps its Mp apart from the largest fibre moment, so a test can tell which of
    // the two was used.
    std::optional<IdealCaltrans> answer(const std::vector<mc::MPhiPoint>& pts, double eps_y, std::optional<double> o) {
        asked.emplace_back(eps_y, o);
        const double ei = o.value_or(1.0);
        const double Mp = 0.95 * std::max_element(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.M < b.M; })->M;
        return IdealCaltrans{ei, Mp, Mp / ei, pts.back().phi};
    }
};

// With tension_stress set, the steel stress at each point is made negative. Its size still passes
// yield, but a search for a stress of at least +fy finds nothing.
SweepServices service(Ideal& ideal, bool tension_stress = false) {
    SweepServices l;
    l.mphi_point = [tension_stress](const mc::FiberSection& s, const mc::Concrete& c, double P, double phi, int n) {
        auto p = test::bisection_point(s, c, P, phi, n);
        if (tension_stress) p.sig_steel = -std::fabs(p.sig_steel);
        return p;
    };
    l.caltrans_idealize = [&ideal](const std::vector<mc::MPhiPoint>& pts, double eps_y, std::optional<double> o) {
        return ideal.answer(pts, eps_y, o);
    };
    return l;
}

TEST(SteelEI, IdealisedCurveIsElasticThenAPlateau) {
    Ideal ideal;
    const SweepServices l = service(ideal);
    Section s = kPipe;
    s.params["caltrans_eq"] = true;
    s.params["fy"] = 50000.0;
    const auto pts = steel_mphi_pts(s, "US", 0.0, 120, false, l)->pts;
    // The slice count 0 differs from the 120 used for pts above, yet the exact comparisons below
    // hold, because the caller's count is not used.
    const auto res = steel_fiber_mphi(s, "US", 0.0, 0, l);
    ASSERT_TRUE(res);
    ASSERT_EQ(ideal.asked.size(), 1u);
    EXPECT_EQ(ideal.asked[0].first, 50000.0 / 29000000.0);
    // Repeats the expected choice of anchor: the first point whose signed steel stress reaches fy,
    // less one part in 1e9 for rounding. The secant M / phi there is the elastic stiffness handed
    // to the fit.
    const auto anc = std::find_if(pts.begin(), pts.end(),
                                  [](const auto& p) { return p.phi > 0 && p.sig_steel >= 50000.0 * 0.999999999; });
    ASSERT_NE(anc, pts.end());
    // If the anchor were the first point, the test could not tell a search for yield from simply
    // taking the first secant.
    ASSERT_NE(anc, pts.begin());
    EXPECT_EQ(ideal.asked[0].second, anc->M / anc->phi);
    const double ei_el = anc->M / anc->phi;
    double fibre_max = 0.0;
    for (const auto& p : pts) fibre_max = std::max(fibre_max, p.M);
    const double M_p = 0.95 * fibre_max;
    // The corner of the idealised curve, where the elastic line of slope ei_el reaches the plateau
    // M_p.
    const double phi_yi = M_p / ei_el;
    EXPECT_EQ(res->EI, ei_el);
    EXPECT_EQ(res->Mp, fibre_max);  // the largest fibre moment, not the plateau
    const auto* t = table_of(res->ei);
    ASSERT_TRUE(t);
    // Two points with equal moments are enough for the whole shape: up to the first the initial
    // stiffness holds, and from there on the constant moment gives M_p / phi, also past the last
    // curvature.
    EXPECT_EQ(t->fiber_xs(), (std::vector<double>{phi_yi, pts.back().phi}));
    EXPECT_EQ(t->fiber_Ms(), (std::vector<double>{M_p, M_p}));
    EXPECT_EQ(t->fiber_ei_lo(), ei_el);
    EXPECT_EQ((*res->ei)(0.5 * phi_yi), ei_el);
    EXPECT_EQ((*res->ei)(-phi_yi), ei_el);
    EXPECT_DOUBLE_EQ((*res->ei)(2.0 * phi_yi), M_p / (2.0 * phi_yi));
    EXPECT_EQ((*res->ei)(10.0 * pts.back().phi), M_p / (10.0 * pts.back().phi));
}

TEST(SteelEI, NoPointAtYieldTakesTheGrossStiffness) {
    Ideal ideal;
    const SweepServices l = service(ideal, true);
    Section s = kPipe;
    // The integer 1 switches the option on just as true does.
    s.params["caltrans_eq"] = 1;
    const auto res = steel_fiber_mphi(s, "US", 0.0, 120, l);
    ASSERT_TRUE(res);
    const double EI_given = 29000000.0 * steel_fiber_profile(kPipe, "US").I;
    ASSERT_EQ(ideal.asked.size(), 1u);
    EXPECT_EQ(ideal.asked[0].second, EI_given);
    EXPECT_EQ(res->EI, EI_given);
}

TEST(SteelEI, WhenNoIdealisationIsMade) {
    Ideal ideal;
    const SweepServices l = service(ideal);
    const auto pts = steel_mphi_pts(kPipe, "US", 0.0, 120, false, l)->pts;
    // A round number unlike the real stiffness of the pipe; the points come from US input and are
    // reused unchanged throughout.
    const double EI_given = 1.0e12;
    auto with = [](std::initializer_list<std::pair<const char*, Value>> kv) {
        Section s = kPipe;
        for (const auto& [k, v] : kv) s.params[k] = v;
        return s;
    };
    EXPECT_FALSE(steel_caltrans(kPipe, "US", pts, EI_given, l));
    EXPECT_FALSE(steel_caltrans(with({{"caltrans_eq", false}}), "US", pts, EI_given, l));
    EXPECT_FALSE(steel_caltrans(with({{"caltrans_eq", true}}), "US", {}, EI_given, l));
    // A zero gross stiffness rules out the fit even though the option is on and points exist.
    EXPECT_FALSE(steel_caltrans(with({{"caltrans_eq", true}}), "US", pts, 0.0, l));
    // Unreadable text for fy stops the idealisation, whereas the blank or zero values further down
    // fall back to defaults.
    EXPECT_FALSE(steel_caltrans(with({{"caltrans_eq", true}, {"fy", "high"}}), "US", pts, EI_given, l));
    EXPECT_FALSE(steel_caltrans(with({{"caltrans_eq", true}, {"Es", Value(List{})}, {"fy", Value(List{1})}}), "US",
                                 pts, EI_given, l));
    // The refusals above must happen before the service is asked, not by discarding its answer.
    EXPECT_TRUE(ideal.asked.empty());
    // A blank fy or Es takes the default of the unit system.
    ASSERT_TRUE(steel_caltrans(with({{"caltrans_eq", true}, {"fy", 0}, {"Es", ""}}), "US", pts, EI_given, l));
    EXPECT_EQ(ideal.asked.back().first, 36000.0 / 29000000.0);
    // Only the yield strain is examined here, so US points under SI defaults do no harm.
    ASSERT_TRUE(steel_caltrans(with({{"caltrans_eq", true}}), "SI", pts, EI_given, l));
    EXPECT_EQ(ideal.asked.back().first, 248211.0 / 199948000.0);
    // A fit that cannot be made leaves the fibre curve.
    SweepServices none = l;
    none.caltrans_idealize = [](const std::vector<mc::MPhiPoint>&, double, std::optional<double>) {
        return std::optional<IdealCaltrans>();
    };
    const auto res = steel_fiber_mphi(with({{"caltrans_eq", true}}), "US", 0.0, 120, none);
    ASSERT_TRUE(res);
    EXPECT_EQ(table_of(res->ei)->fiber_xs().size(), pts.size());
    EXPECT_EQ(res->EI, 29000000.0 * steel_fiber_profile(kPipe, "US").I);
}

TEST(SteelEI, UnreadableYieldStressStillGivesTheFibreCurve) {
    Ideal ideal;
    const SweepServices l = service(ideal);
    Section s = kPipe;
    s.params["caltrans_eq"] = true;
    s.params["fy"] = "high";
    // The two steps treat the text differently: steel_caltrans gives up, while steel_mphi_pts
    // takes the default. The last check confirms this by matching the moments of a pipe with 36000
    // entered.
    const auto res = steel_fiber_mphi(s, "US", 0.0, 120, l);
    ASSERT_TRUE(res);
    EXPECT_TRUE(ideal.asked.empty());
    EXPECT_EQ(res->EI, 29000000.0 * steel_fiber_profile(kPipe, "US").I);
    Section plain = kPipe;
    plain.params["fy"] = 36000.0;
    EXPECT_EQ(table_of(res->ei)->fiber_Ms(), table_of(steel_fiber_mphi(plain, "US", 0.0, 120, l)->ei)->fiber_Ms());
}

TEST(SteelEI, NoProfileNoFunctionAndThrustErrorsPassThrough) {
    const SweepServices l = test::bisection_services();
    // Missing dimensions give an empty result and no exception.
    EXPECT_FALSE(steel_fiber_mphi(sec("steel_box", {{"depth", 10.0}}), "US", 0.0, 120, l));
    // The pipe's area is about 36.9 in², so it squashes near 1.33e6, far below this thrust.
    EXPECT_THROW(steel_fiber_mphi(kPipe, "US", 1e12, 120, l), AxialCapacityError);
}

}  // namespace
}  // namespace kelvara::core::steel_fiber
