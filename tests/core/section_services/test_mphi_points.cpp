/*
 * Checks that concrete_mphi_points returns the same curve as a direct sweep of the fibre model,
 * and that its cache behaves. The cache is shared by the whole process, so the tests use different
 * diameters to avoid each other's entries and compare cache sizes with the size found at the
 * start. Curves are compared without tolerance, since a cached or rebuilt curve must match bit for
 * bit.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/base/cache_registry.h"
#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/fiber_builders/builder.h"
#include "core/section_services/mphi_cache.h"
#include "core/section_services/mphi_points.h"
#include "core/sections/registry.h"

namespace kelvara::core::section_services {
namespace {

namespace mc = moment_curvature;

Section mphi_points_pile_section(double diameter, Map extra = {}) {
    Section s;
    s.name = "Shaft";
    s.type_key = "round_concrete";
    s.params = sections::default_params("round_concrete", "SI");
    s.params.set("num_bars", 12);
    s.params.set("diameter", diameter);
    for (const auto& [k, v] : extra) s.params.set(k, v);
    return s;
}

void identical(const mc::MPhiCurve& a, const mc::MPhiCurve& b) {
    // A fatal failure here leaves only this helper, which is enough to keep the loop from reading
    // past the shorter curve.
    ASSERT_EQ(a.pts.size(), b.pts.size());
    EXPECT_EQ(a.nominal_M, b.nominal_M);
    for (std::size_t i = 0; i < a.pts.size(); ++i) {
        EXPECT_EQ(a.pts[i].phi, b.pts[i].phi) << i;
        EXPECT_EQ(a.pts[i].M, b.pts[i].M) << i;
        EXPECT_EQ(a.pts[i].eps_comp, b.pts[i].eps_comp) << i;
    }
}

TEST(ConcreteMphiPoints, TheCurveIsTheSweepOfTheAnalysis) {
    const Section s = mphi_points_pile_section(901.0);
    const auto fib = fiber_builders::section_to_fiber(s, "SI");
    ASSERT_TRUE(fib);
    mc::CurveOptions o;
    // Thrust, slices and points must equal what concrete_mphi_points uses for this call, otherwise
    // the exact comparison fails.
    o.P = 500.0;
    o.nslices = 100;
    o.n_points = 60;
    const auto sweep = mc::mphi_curve(*fib->sec, *fib->conc, o);
    ASSERT_FALSE(sweep.pts.empty());
    identical(concrete_mphi_points(s, "SI", 500.0), sweep);
    // A fibre model handed in gives the same curve.
    identical(concrete_mphi_points(s, "SI", 500.0, std::nullopt, &*fib), sweep);
    const auto fib2 = fiber_builders::section_to_fiber(mphi_points_pile_section(902.0), "SI");
    identical(concrete_mphi_points(mphi_points_pile_section(902.0), "SI", 500.0, std::nullopt, &*fib2), concrete_mphi_points(mphi_points_pile_section(902.0), "SI", 500.0));
    // The section's softening option and the EI-only stop reach the sweep.
    const Section hard_variant = mphi_points_pile_section(901.0, Map{{"adjust_softening", false}});
    o.adjust_softening = false;
    identical(concrete_mphi_points(hard_variant, "SI", 500.0), mc::mphi_curve(*fib->sec, *fib->conc, o));
    // Softening is switched back on first, so that the stop is tested alone. A p_stop of zero
    // matches the last argument, true, in the call below.
    o.adjust_softening = true;
    o.p_stop = 0.0;
    identical(concrete_mphi_points(s, "SI", 500.0, std::nullopt, nullptr, true), mc::mphi_curve(*fib->sec, *fib->conc, o));
}

TEST(ConcreteMphiPoints, TheCacheKeepsOneCurvePerContentAndHandsOutCopies) {
    const Section s = mphi_points_pile_section(903.0);
    const std::size_t initial = section_services::detail::mphi_curve_cache_size();
    auto a = concrete_mphi_points(s, "SI", 0.0);
    const std::size_t size_after_one = section_services::detail::mphi_curve_cache_size();
    // The size grows by one unless the cache already holds 64 curves; then an older entry has to
    // make room.
    EXPECT_TRUE(size_after_one == initial + 1 || size_after_one == 64u);
    // The list belongs to the caller.
    const auto original_copy = a;
    a.pts.clear();
    a.pts.push_back(mc::MPhiPoint{});
    identical(concrete_mphi_points(s, "SI", 0.0), original_copy);
    // Another name or length is the same content.
    Section other = s;
    other.name = "Other";
    // Neither name nor length affects the curve, so neither may be part of the cache key.
    other.params.set("length", 99.0);
    identical(concrete_mphi_points(other, "SI", 0.0), original_copy);
    EXPECT_EQ(section_services::detail::mphi_curve_cache_size(), size_after_one);
}

TEST(ConcreteMphiPoints, ASectionWithoutAFibreModelIsAnError) {
    Section s;
    s.type_key = "elastic";
    s.params = sections::default_params("elastic", "SI");
    EXPECT_THROW(concrete_mphi_points(s, "SI", 0.0), ValueError);
}

TEST(ConcreteMphiPoints, CancellationPassesThroughAndNothingIsKept) {
    const Section s = mphi_points_pile_section(904.0);
    const std::size_t initial = section_services::detail::mphi_curve_cache_size();
    CANCEL_EVENT.set();
    try {
        (void)concrete_mphi_points(s, "SI", 0.0);
        // FAIL would return at once and leave the global cancel flag set, which would cancel later
        // tests too. This macro lets the test go on to clear it.
        ADD_FAILURE() << "not cancelled";
    } catch (const Cancelled&) {
    }
    CANCEL_EVENT.clear();
    EXPECT_EQ(section_services::detail::mphi_curve_cache_size(), initial);
    // The same section now gives a full curve, so the cancelled run left nothing behind that
    // blocks or shortens it.
    EXPECT_FALSE(concrete_mphi_points(s, "SI", 0.0).pts.empty());
}

TEST(ConcreteMphiPoints, AfterClearingTheCachesTheCurveIsRebuiltBitForBit) {
    const Section s = mphi_points_pile_section(905.0);
    const auto first = concrete_mphi_points(s, "SI", 250.0);
    EXPECT_GT(section_services::detail::mphi_curve_cache_size(), 0u);
    // One call must empty the curve cache, the fibre model cache and the cache counted by
    // mphi_cache_size. The next request therefore rebuilds the model as well as the curve, and
    // leaves exactly one entry.
    clear_caches();
    EXPECT_EQ(section_services::detail::mphi_curve_cache_size(), 0u);
    EXPECT_EQ(fiber_builders::fiber_cache_size(), 0u);
    EXPECT_EQ(mphi_cache_size(), 0u);
    identical(concrete_mphi_points(s, "SI", 250.0), first);
    EXPECT_EQ(section_services::detail::mphi_curve_cache_size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::section_services
