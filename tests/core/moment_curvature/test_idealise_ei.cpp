// The CALTRANS idealisation and the EI functions of a curve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/base/settings.h"
#include "core/evaluators/ei_functions.h"
#include "core/moment_curvature/switches.h"
#include "core/moment_curvature/sweep.h"
#include "core/moment_curvature/util.h"
#include "sections_si.h"

namespace kelvara::core::moment_curvature {
namespace {

MPhiPoint p(double phi, double M, double eps_steel = 0.0, double EI = 0.0) {
    return MPhiPoint{.phi = phi, .M = M, .EI = EI, .c = 0.0, .eps_comp = 0.0, .eps_tens = 0.0,
                     .eps_steel = eps_steel};
}

// --- CALTRANS ----------------------------------------------------------------------

TEST(Caltrans, NoneCases) {
    // The row at zero curvature does not count towards the fit, and the single yielded point that
    // remains gives no idealisation.
    EXPECT_FALSE(caltrans_idealize(std::vector{p(0.0, 0.0), p(1.0, 10.0, -0.01)}, 0.002));
    EXPECT_FALSE(caltrans_rows(std::vector{p(0.0, 0.0), p(1.0, 10.0, -0.01)}, 0.002));
    // No bar reaches yield and no override.
    const std::vector pts{p(1.0, 10.0, -0.001), p(2.0, 15.0, -0.0015), p(3.0, 16.0, -0.0019)};
    EXPECT_FALSE(caltrans_idealize(pts, 0.002));
    // An override of zero or below is treated as none given, so the search goes back to the yield
    // strain, which -0.0019 just misses.
    EXPECT_FALSE(caltrans_idealize(pts, 0.002, 0.0));
    EXPECT_FALSE(caltrans_idealize(pts, 0.002, -5.0));
    // The first yielding point has no positive moment.
    EXPECT_FALSE(caltrans_idealize(std::vector{p(1.0, 0.0, -0.003), p(2.0, 5.0, -0.004)}, 0.002));
}

TEST(Caltrans, ClosedFormWithFewPointsAfterTheAnchor) {
    // Anchor at the second-to-last point: closed form.
    const std::vector pts{p(-1.0, 3.0), p(1.0, 10.0, -0.001), p(2.0, 20.0, -0.002), p(4.0, 24.0, -0.01)};
    // The row at curvature -1 is ignored. The strain of -0.002 meets the yield strain exactly and
    // counts, so the anchor is (2, 20) and its secant 20 / 2 is the elastic stiffness of 10.
    const auto r = caltrans_idealize(pts, 0.002);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->EI_el, 10.0);
    const double area = (0.5 * 20.0) * 2.0 + (0.5 * (24.0 + 20.0)) * 2.0;
    // The bilinear curve must enclose the same area as the points: M_p * phi_u - M_p^2 / (2 EI) =
    // area, solved for the smaller root. Here the area is 20 + 44 = 64, disc is 16 - 12.8 = 3.2
    // and M_p comes to about 22.11. The comparison is exact, so the order of the operations
    // matters.
    const double disc = 4.0 * 4.0 - (2.0 * area) / 10.0;
    EXPECT_EQ(r->M_p, 10.0 * (4.0 - std::sqrt(disc)));
    EXPECT_EQ(r->phi_yi, r->M_p / 10.0);
    EXPECT_EQ(r->phi_u, 4.0);
}

TEST(Caltrans, BisectionAndRows) {
    std::vector<MPhiPoint> pts{p(1.0, 10.0, -0.001), p(2.0, 20.0, -0.002)};
    // Ten points follow the anchor at curvature 2, which leads to the bisection instead of the
    // closed form of the test above.
    for (int i = 3; i <= 12; ++i) pts.push_back(p(i, 20.0 + i, -0.003 * i));
    const auto r = caltrans_idealize(pts, 0.002);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->EI_el, 10.0);
    // The bisection worked by hand (Neumaier sums, ten halvings until the
    // area difference falls below 1e-4 of the area).
    EXPECT_EQ(r->M_p, 27.996874999999996);
    const auto t = caltrans_rows(pts, 0.002);
    ASSERT_TRUE(t);
    // The rows are the origin, the anchor on the elastic line, the start of the plateau at M_p and
    // the end at curvature 12, whose EI is the secant M_p / 12.
    ASSERT_EQ(t->rows.size(), 4u);
    EXPECT_EQ(t->rows[0].phi, 0.0);
    EXPECT_EQ(t->rows[1].phi, 2.0);
    EXPECT_EQ(t->rows[1].M, 10.0 * 2.0);
    EXPECT_EQ(t->rows[2].M, r->M_p);
    EXPECT_EQ(t->rows[3].EI, r->M_p / 12.0);
    EXPECT_EQ(t->M_p, r->M_p);
    EXPECT_EQ(t->EI_el, r->EI_el);
    EXPECT_EQ(t->phi_yi, r->phi_yi);
    EXPECT_EQ(t->phi_p, 12.0 - r->phi_yi);
}

TEST(Caltrans, OverrideChoosesTheNearestSecant) {
    const std::vector pts{p(1.0, 10.0), p(2.0, 16.0), p(3.0, 18.0), p(4.0, 19.0)};
    // Secants 10, 8, 6, 4.75: 7.0 is as near to 8 as to 6; the earlier wins.
    const auto k = moment_curvature::detail::caltrans_fit(pts, 0.002, 7.0);
    ASSERT_TRUE(k);
    // No point carries a steel strain, so the anchor comes from the override alone. The stiffness
    // stays the given 7.0 and is not replaced by the anchor's own secant of 8.
    EXPECT_EQ(k->anchor.phi, 2.0);
    EXPECT_EQ(k->ideal.EI_el, 7.0);
}

TEST(Caltrans, BisectionSwitchOffTakesTheClosedForm) {
    std::vector<MPhiPoint> pts{p(1.0, 10.0, -0.001), p(2.0, 20.0, -0.002)};
    for (int i = 3; i <= 12; ++i) pts.push_back(p(i, 20.0 + i, -0.003 * i));
    // The points are those of BisectionAndRows. Their area is 289, so the closed form gives about
    // 27.16 against 27.997 from the bisection, which shows that the setting takes effect.
    settings::ScopedOverride off(CALTRANS_BISECTION, false);
    const auto r = caltrans_idealize(pts, 0.002);
    ASSERT_TRUE(r);
    double area = (0.5 * 20.0) * 2.0;
    double pp = 2.0, mp = 20.0;
    for (int i = 3; i <= 12; ++i) {
        // Trapezoids are added one by one from the anchor outwards, starting with the triangle up
        // to it, because the exact comparison below depends on the order of the sums.
        area = area + (0.5 * ((20.0 + i) + mp)) * (i - pp);
        pp = i;
        mp = 20.0 + i;
    }
    EXPECT_EQ(r->M_p, 10.0 * (12.0 - std::sqrt(144.0 - (2.0 * area) / 10.0)));
}

// --- EI of curvature -----------------------------------------------------------------

TEST(EiOfCurvature, ConstantWithoutPositiveCurvature) {
    const auto a = ei_of_curvature(std::vector{p(0.0, 0.0)});
    EXPECT_EQ((*a)(0.3), 1.0);
    // Without a positive curvature there is no table to build, so a plain constant is returned:
    // the given stiffness, or 1.0 when that is absent or zero.
    EXPECT_EQ(dynamic_cast<const evaluators::TableEIFunction*>(a.get()), nullptr);
    EXPECT_EQ((*ei_of_curvature(std::vector<MPhiPoint>{}, 5.0))(1.0), 5.0);
    EXPECT_EQ((*ei_of_curvature(std::vector<MPhiPoint>{}, 0.0))(1.0), 1.0);
}

TEST(EiOfCurvature, TableRules) {
    // Mixed order, a repeated curvature and a plateau.
    const std::vector pts{p(3.0, 30.0), p(1.0, 20.0), p(2.0, 25.0), p(2.0, 27.0), p(5.0, 30.0)};
    const auto f = ei_of_curvature(pts, 50.0);
    const auto* t = dynamic_cast<const evaluators::TableEIFunction*>(f.get());
    ASSERT_NE(t, nullptr);
    // Points are sorted by curvature, and the two at 2.0 keep their given order, 25 before 27; the
    // jump in moment there relies on it.
    EXPECT_EQ(t->fiber_xs(), (std::vector<double>{1.0, 2.0, 2.0, 3.0, 5.0}));
    EXPECT_EQ(t->fiber_Ms(), (std::vector<double>{20.0, 25.0, 27.0, 30.0, 30.0}));
    EXPECT_EQ(t->fiber_ei_lo(), 50.0);
    EXPECT_EQ((*f)(0.0), 50.0);
    // Up to and including the first curvature the low stiffness applies, although the secant at
    // that point is only 20.
    EXPECT_EQ((*f)(1.0), 50.0);
    // The sign of the curvature is dropped. The moment is interpolated first and then divided:
    // 22.5 / 1.5 = 15, which is not the same as interpolating between secants.
    EXPECT_EQ((*f)(-1.5), (20.0 + 0.5 * 5.0) / 1.5);
    EXPECT_EQ((*f)(2.0), 25.0 / 2.0);  // up to the first of the repeated points
    const double a = 2.5;
    EXPECT_EQ((*f)(a), (27.0 + 0.5 * 3.0) / a);  // from the last of them
    EXPECT_EQ((*f)(4.0), 30.0 / 4.0);             // plateau: M / |phi|
    EXPECT_EQ((*f)(5.0), 30.0 / 5.0);
    // Beyond the last point its moment is held, so the stiffness keeps falling as the curvature
    // grows.
    EXPECT_EQ((*f)(9.0), 30.0 / 9.0);
    EXPECT_TRUE(std::isnan((*f)(std::numeric_limits<double>::quiet_NaN())));
    // Without ei_uncracked the first secant is the low stiffness.
    const auto g = ei_of_curvature(pts);
    EXPECT_EQ((*g)(0.5), 20.0);
}

TEST(EiOfCurvature, TwoPointIdealisedCurve) {
    const double EI = 100.0, Mp = 50.0;
    const std::vector pts{p(0.5, Mp), p(4.0, Mp)};
    const auto f = ei_of_curvature(pts, EI);
    EXPECT_EQ((*f)(0.25), EI);
    // The yield curvature is M_p / EI = 50 / 100 = 0.5, so the low stiffness meets the plateau
    // without a jump.
    EXPECT_EQ((*f)(0.5), EI);
    EXPECT_EQ((*f)(2.0), Mp / 2.0);
    EXPECT_EQ((*f)(8.0), Mp / 8.0);
}

TEST(EiOfCurvature, SweepTableIsTheUpdatersTable) {
    const MPhiCurve k = mphi_curve(test::circ_900(), test::concrete_si(), {.P = 0.2 * test::squash_circ_900()});
    const auto f = ei_of_curvature(k.pts, k.pts.front().EI);
    // The cast to a reference throws if the sweep gave a constant function, so the test cannot go
    // on without a table.
    const auto& t = dynamic_cast<const evaluators::TableEIFunction&>(*f);
    // Same values through the table evaluator as through the function.
    for (double phi = 1e-6; phi < k.pts.back().phi * 1.2; phi *= 1.07)
        EXPECT_EQ((*f)(phi), evaluators::ei_from_table(phi, t.fiber_xs().data(), t.fiber_Ms().data(),
                                              t.fiber_xs().size(), t.fiber_ei_lo()));
    // The table must reach the sweep's last curvature; the loop above runs 20 % past it, so the
    // held moment is compared as well.
    EXPECT_EQ(t.fiber_xs().back(), k.pts.back().phi);
}

// --- EI of moment ------------------------------------------------------------------------

TEST(EiOfMoment, TableRules) {
    // The only point has no positive moment, so its EI of 5 is not used and the constant 1.0
    // results.
    const auto c = ei_of_moment(std::vector{p(1.0, 0.0, 0.0, 5.0)});
    EXPECT_EQ(c(3.0), 1.0);
    EXPECT_EQ(ei_of_moment(std::vector<MPhiPoint>{}, 7.0)(3.0), 7.0);
    // Plateau: only the first of equal moments enters.
    const std::vector pts{p(1.0, 10.0, 0.0, 10.0), p(2.0, 10.0, 0.0, 5.0), p(3.0, 20.0, 0.0, 6.0),
                          p(4.0, 15.0, 0.0, 3.75)};
    // The table by rising moment is (10, 10), (15, 3.75), (20, 6); the second point at moment 10
    // is left out. Here EI itself is interpolated, unlike the curvature table: -12.5 is read as
    // 12.5 and gives 6.875.
    const auto f = ei_of_moment(pts, 12.0);
    EXPECT_EQ(f(0.0), 12.0);
    EXPECT_EQ(f(10.0), 12.0);
    EXPECT_EQ(f(-12.5), 10.0 + 0.5 * (3.75 - 10.0));
    EXPECT_EQ(f(17.5), 3.75 + 0.5 * (6.0 - 3.75));
    EXPECT_EQ(f(25.0), 6.0);
    // A moment that is not a number gets the last EI of the table, whereas the function of
    // curvature passes NaN on.
    EXPECT_EQ(f(std::numeric_limits<double>::quiet_NaN()), 6.0);
    EXPECT_EQ(ei_of_moment(pts)(5.0), 10.0);
    // Moments within 1e-12 of the last kept one are dropped.
    const auto g = ei_of_moment(std::vector{p(1.0, 1.0, 0.0, 1.0), p(1.0, 1.0 + 0.5e-12, 0.0, 2.0),
                                            p(1.0, 1.0 + 2e-12, 0.0, 3.0)});
    const double a = 1.0 + 1e-12, x1 = 1.0 + 2e-12;
    // The middle point lies 0.5e-12 above the first and is dropped, so the line runs straight from
    // EI 1 to 3 and gives about 2; had it been kept, the result would be about 2.33. The ratio is
    // worked out from the rounded moments, as it is not exactly one half.
    EXPECT_EQ(g(a), 1.0 + ((a - 1.0) / (x1 - 1.0)) * (3.0 - 1.0));
    EXPECT_EQ(g(x1), 3.0);
}

}  // namespace
}  // namespace kelvara::core::moment_curvature
