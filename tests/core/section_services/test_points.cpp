/*
 * Checks the point lists and strain profiles handed to callers against the raw curve of
 * concrete_mphi_points. Concrete lists keep only converged points, the steel list is as long as
 * its profile, and an elastic section gives an empty optional. Strains and stiffnesses are
 * compared exactly, so the expected values repeat the same operations on the same inputs.
 */
#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_props/base_units.h"
#include "core/section_services/section_mphi.h"
#include "core/section_services/tables.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

using test::make;

TEST(MphiPoints, ConcreteListsConvergedPointsAndOwnsItsCopy) {
    const Section s = make("round_concrete", "US", {{"num_bars", Value(8)}, {"diameter", Value(28.0)}});
    auto a = mphi_points(s, "US", 0.0);
    ASSERT_TRUE(a);
    ASSERT_FALSE(a->empty());
    const mc::MPhiCurve tb = concrete_mphi_points(s, "US", 0.0);
    std::size_t converged_count = 0;
    for (const auto& p : tb.pts) converged_count += p.converged ? 1 : 0;
    EXPECT_EQ(a->size(), converged_count);
    const std::size_t n = a->size();
    // Emptying a shows that the caller holds a copy: the next call for the same section still
    // finds n points.
    a->clear();
    EXPECT_EQ(mphi_points(s, "US", 0.0)->size(), n);
    const std::size_t before = display_result_cache_size();
    (void)mphi_points(s, "US", 0.0, std::nullopt, true);
    EXPECT_EQ(display_result_cache_size(), before + 1);  // the EI-only curve is its own entry
    EXPECT_FALSE(mphi_points(make("elastic", "US"), "US", 0.0));
    EXPECT_FALSE(mphi_profile(make("elastic", "US"), "US", 0.0));
}

TEST(MphiPoints, SteelListsEveryPointAndRefusesBeyondSquash) {
    const Section s = make("steel_pipe", "US");
    const auto pts = mphi_points(s, "US", 0.0);
    ASSERT_TRUE(pts);
    const auto prof = mphi_profile(s, "US", 0.0);
    ASSERT_TRUE(prof);
    EXPECT_EQ(prof->pts.size(), pts->size());
    EXPECT_GT(prof->eps_stop, 0.0);
    // The same excessive thrust has two outcomes: the point list is an empty optional, while the
    // profile throws.
    EXPECT_FALSE(mphi_points(s, "US", 1e12));
    EXPECT_THROW(mphi_profile(s, "US", 1e12), AxialCapacityError);
}

TEST(MphiProfile, PrestressedStrainIncludesThePrecompression) {
    const Section s = make("round_ps", "US", {{"ps_force", Value(20000.0)}});
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    ASSERT_TRUE(fib);
    ASSERT_GT(fib->sec->f_pc, 0.0);
    // Precompression stress over the concrete modulus is the strain the profile adds to eps_comp
    // of each converged point; without it the two lists would differ by this constant.
    const double eps_pc = fib->sec->f_pc / fib->conc->Ec;
    const auto prof = mphi_profile(s, "US", 0.0);
    ASSERT_TRUE(prof);
    ASSERT_FALSE(prof->pts.empty());
    const mc::MPhiCurve tb = concrete_mphi_points(s, "US", 0.0);
    std::vector<double> eps;
    for (const auto& p : tb.pts)
        if (p.converged) eps.push_back(p.eps_comp + eps_pc);
    ASSERT_EQ(eps.size(), prof->pts.size());
    for (std::size_t i = 0; i < eps.size(); ++i) EXPECT_EQ(prof->pts[i].eps, eps[i]);
}

TEST(SectionMphi, PrestressedUncrackedStiffnessIsTheTransformedSection) {
    const Section s = make("round_ps", "US");
    const SectionMphiResultPtr r = build_section_mphi(s, "US", 0.0);
    ASSERT_NE(r, nullptr);
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    const mc::MPhiCurve tb = concrete_mphi_points(s, "US", 0.0);
    // ei_gross is the larger of the transformed-section stiffness and the highest EI on the curve,
    // so the scan takes in unconverged points as well.
    double max_of = tb.pts.front().EI;
    for (const auto& p : tb.pts) max_of = std::max(max_of, p.EI);
    EXPECT_EQ(r->ei_gross, std::max(section_services::detail::uncracked_transformed_ei(*fib->sec, s, "US"), max_of));
    EXPECT_EQ((*r->ei)(1e-12), tb.pts.front().EI);  // the floor is the first point's stiffness
}

}  // namespace
}  // namespace kelvara::core::section_services
