/*
 * Checks build_section_mphi from section content to cached result, along with the helpers around
 * it: the content key, the LRU cache, the casing moment and the Caltrans fit. Equal content must
 * return the same shared object, while another thrust, slice count or switch value must not.
 * Exceptions and cancellations must leave no entry behind. The cache outlives a single test, so
 * the tests that build concrete curves use separate diameters and read the cache size before they
 * compare it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/section_props/switches.h"
#include "core/evaluators/ei_functions.h"
#include "core/fiber_builders/builder.h"
#include "core/model/mphi_service.h"
#include "core/section_services/capacity.h"
#include "core/section_services/mphi_cache.h"
#include "core/section_services/section_mphi.h"
#include "core/section_services/tables.h"
#include "helpers.h"

namespace kelvara::core::section_services {
namespace {

using test::make;

// Sets the user's cancel event for its scope.
struct Cancelling {
    Cancelling() { CANCEL_EVENT.set(); }
    // Clearing in the destructor resets the event even when an assertion returns early or an
    // exception leaves the scope; a set event would cancel the calls that follow.
    ~Cancelling() { CANCEL_EVENT.clear(); }
};

// Tests that need a fresh concrete curve pass a diameter of their own, which keeps their cache
// entries apart from those of other tests.
Section concrete_part(double diameter = 24.0) {
    return make("round_concrete", "US", {{"num_bars", Value(8)}, {"diameter", Value(diameter)}});
}

TEST(SectionMphi, ElasticSectionGivesNoneAndTheNoneIsKept) {
    EXPECT_EQ(build_section_mphi(make("elastic", "US"), "US", 0.0), nullptr);
    EXPECT_EQ(build_section_mphi(make("elastic", "US"), "US", 0.0), nullptr);
}

TEST(SectionMphi, ConcreteCurveIsSharedByEqualContent) {
    Section a = concrete_part(30.0);
    const SectionMphiResultPtr r = build_section_mphi(a, "US", 100.0);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->Mn, 0.0);
    EXPECT_GT(r->ei_gross, 0.0);
    // The evaluator is held through a base type, so the cast checks that concrete gets the
    // table-based one, and that it carries its fibre abscissae.
    const auto* table_function = dynamic_cast<const evaluators::TableEIFunction*>(r->ei.get());
    ASSERT_NE(table_function, nullptr);
    EXPECT_FALSE(table_function->fiber_xs().empty());

    Section b = a;
    b.name = "Other";
    b.params["name"] = Value("x");
    b.params["length"] = Value(12.0);
    // Neither name, the length nor the top depth affects the curve, so b must return the very same
    // object as a, not just an equal one.
    b.top = 3.0;
    EXPECT_EQ(build_section_mphi(b, "US", 100), r);  // integer and real thrusts share the key
    // The next double above 100 is about 1.4e-14 away. The key must keep the thrust at full
    // precision, or this call would receive the curve for 100.
    EXPECT_NE(build_section_mphi(a, "US", std::nextafter(100.0, 200.0)), r);
    EXPECT_NE(build_section_mphi(a, "US", 100.0, 100), r);  // an explicit slice count is another entry
}

TEST(SectionMphi, ASwitchWrittenLaterNeverReceivesAnEarlierCurve) {
    const Section s = concrete_part(37.0);
    const SectionMphiResultPtr r = build_section_mphi(s, "US", 0.0);
    {
        // Negating the current value guarantees a change whatever the default is, and the override
        // ends with this scope. r still holds the first result, so its address cannot be reused
        // and the pointer comparison is reliable.
        settings::ScopedOverride o(section_props::EC_SI_57000, !section_props::EC_SI_57000.peek());
        EXPECT_NE(build_section_mphi(s, "US", 0.0), r);
    }
}

TEST(SectionMphi, ModelBuilderReceivesTheSameResult) {
    const Section s = concrete_part(31.0);
    const auto via_model = model::build_section_mphi(section_ei_for_model, s, "US", 0.0);
    ASSERT_TRUE(via_model);
    const SectionMphiResultPtr own = build_section_mphi(s, "US", 0.0);
    // The evaluator is compared by pointer: the model layer must receive the cached object itself,
    // not a rebuilt one with equal values.
    EXPECT_EQ(via_model->ei_of_curvature, own->ei);
    EXPECT_EQ(via_model->m_nominal, own->Mn);
    EXPECT_EQ(via_model->ei_gross, own->ei_gross);
    EXPECT_FALSE(section_ei_for_model(make("elastic", "US"), "US", 0.0));
}

TEST(SectionMphi, ThrustBeyondCapacityRaisesAndStoresNothing) {
    const Section s = concrete_part(32.0);
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    const auto cap = axial_capacity_bounds(*fib->sec, *fib->conc);
    // Twice the compression capacity puts the thrust clearly outside the range in which the
    // section can carry a moment.
    const double P = 2.0 * *cap->pn_c;
    const std::size_t before = mphi_cache_size();
    EXPECT_THROW(build_section_mphi(s, "US", P), AxialCapacityError);
    // The second call must throw as well. If the first failure had been stored as an empty result,
    // this one would return nullptr, the answer reserved for sections such as the elastic one.
    EXPECT_THROW(build_section_mphi(s, "US", P), AxialCapacityError);
    EXPECT_EQ(mphi_cache_size(), before);
}

TEST(SectionMphi, SteelSectionTakesTheSteelRoad) {
    const Section s = make("steel_pipe", "US");
    const SectionMphiResultPtr r = build_section_mphi(s, "US", 0.0);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->Mn, 0.0);
    EXPECT_GT((*r->ei)(1e-6), 0.0);
    const Section h = make("steel_h_strong", "US",
                           {{"depth", Value(13.83)}, {"flange_width", Value(14.7)}, {"flange_thickness", Value(0.615)},
                            {"web_thickness", Value(0.615)}});
    const SectionMphiResultPtr rh = build_section_mphi(h, "US", 0.0);
    ASSERT_NE(rh, nullptr);
    EXPECT_GT(rh->Mn, 0.0);
    // Incomplete dimensions: no steel profile, and the fibre road's dimension
    // check names the field.
    EXPECT_THROW(build_section_mphi(make("steel_h_strong", "US"), "US", 0.0), SectionError);
}

TEST(SectionMphi, CancelledComputationIsNotCached) {
    const Section s = concrete_part(33.0);
    {
        Cancelling b;
        // Diameter 33 has no earlier entry from this file, so the call has to compute and meets
        // the event on its way. The same three requests are repeated below with the event cleared,
        // and must then give full results.
        EXPECT_THROW(build_section_mphi(s, "US", 0.0), Cancelled);
        EXPECT_THROW(mphi_points(s, "US", 0.0), Cancelled);
        EXPECT_THROW(mphi_table(s, "US", 0.0), Cancelled);
    }
    EXPECT_NE(build_section_mphi(s, "US", 0.0), nullptr);
    const auto pts = mphi_points(s, "US", 0.0);
    ASSERT_TRUE(pts);
    EXPECT_FALSE(pts->empty());
    EXPECT_TRUE(mphi_table(s, "US", 0.0));
}

TEST(CacheLru, EvictsTheLeastRecentlyUsedEntry) {
    CacheLru<int> c(3);
    for (int i = 0; i < 3; ++i) c.store_entry(std::to_string(i), std::make_shared<const int>(i));
    // The search moves "0" to the recent end, leaving the order 1, 2, 0. Storing a fourth entry in
    // a cache of three therefore drops "1", although "0" was stored first.
    ASSERT_TRUE(c.search("0"));  // the first entry is used again
    c.store_entry("3", std::make_shared<const int>(3));
    EXPECT_EQ(c.size(), 3u);
    EXPECT_TRUE(c.is_present("0"));
    EXPECT_FALSE(c.is_present("1"));
    EXPECT_EQ(**c.search("3"), 3);
}

TEST(ContentKey, DiscriminatorAndThrustText) {
    using fiber_builders::mphi_key;
    const Section s = concrete_part();
    EXPECT_EQ(mphi_key(s, "US", 100, "None"), mphi_key(s, "US", 100.0, "None"));
    // The last argument separates results that share section, units and thrust, so "None" and "0"
    // must not produce the same key.
    EXPECT_NE(mphi_key(s, "US", 100.0, "None"), mphi_key(s, "US", 100.0, "0"));
    EXPECT_NE(mphi_key(s, "US", 100.0, "None"), mphi_key(s, "SI", 100.0, "None"));
    Section t = s;
    t.params["fc"] = Value(5000.0);
    EXPECT_NE(mphi_key(s, "US", 0.0, "None"), mphi_key(t, "US", 0.0, "None"));
}

TEST(SectionMphi, ThreadsAskingTogetherGetEqualCurves) {
    const Section s = concrete_part(36.0);
    std::vector<SectionMphiResultPtr> got(6);
    std::vector<std::thread> ts;
    // Each thread writes only its own element and the vector is not resized while they run, so the
    // writes need no lock. The joins must come before the results are read.
    for (std::size_t i = 0; i < got.size(); ++i)
        ts.emplace_back([&, i] { got[i] = build_section_mphi(s, "US", 25.0); });
    for (auto& t : ts) t.join();
    const SectionMphiResultPtr last = build_section_mphi(s, "US", 25.0);
    for (const auto& r : got) {
        ASSERT_NE(r, nullptr);
        // Values are compared, not pointers, so the test also passes if several threads compute
        // the curve before one of them has stored it.
        EXPECT_EQ(r->Mn, last->Mn);
        EXPECT_EQ((*r->ei)(1e-4), (*last->ei)(1e-4));
    }
}

TEST(ConcretePoints, PrebuiltFibreModelGivesEqualPoints) {
    const Section s = concrete_part(34.0);
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    const mc::MPhiCurve a = concrete_mphi_points(s, "US", 0.0, std::nullopt, &*fib);
    mc::MPhiCurve b = concrete_mphi_points(s, "US", 0.0);
    ASSERT_EQ(a.pts.size(), b.pts.size());
    for (std::size_t i = 0; i < a.pts.size(); ++i) EXPECT_EQ(a.pts[i].M, b.pts[i].M);
    // Appending to b must not reach the cache: the next request still has the original number of
    // points.
    b.pts.push_back(b.pts.front());
    EXPECT_EQ(concrete_mphi_points(s, "US", 0.0).pts.size(), a.pts.size());
    EXPECT_THROW(concrete_mphi_points(make("elastic", "US"), "US", 0.0), ValueError);
}

// Stiffness is M over phi, with zero in place of a division when phi is zero. Neutral axis depth
// and strains are fixed fillers that a test overwrites when it needs them.
mc::MPhiPoint point(double phi, double M, bool conv = true) { return {phi, M, phi ? M / phi : 0.0, 1.0, 0.001, -0.001, conv}; }

TEST(MnCasing, LastConvergedPointOfACasedSection) {
    const std::vector<mc::MPhiPoint> pts = {point(1e-4, 100), point(2e-4, -150), point(3e-4, 160, false)};
    Section s = make("round_casing", "US", {{"casing_wall", Value(0.5)}});
    // The third point did not converge, so the second one counts: the magnitude of -150 with its
    // index 1. Without the filter the answer would be 160.
    EXPECT_EQ(section_services::detail::casing_mn(s, pts, 99.0), (std::pair<double, std::optional<std::size_t>>{150.0, 1}));
    const std::vector<mc::MPhiPoint> none_conv = {point(1e-4, 100, false), point(2e-4, 120, false)};
    // With no converged point at all, the last point of the list is taken, here index 1.
    EXPECT_EQ(section_services::detail::casing_mn(s, none_conv, 99.0).second, 1u);
    // A wall that is zero, not numeric or empty means no casing, and the nominal moment passed in,
    // 99, comes back unchanged.
    for (const Value& w : {Value(0.0), Value("abc"), Value()}) {
        s.params["casing_wall"] = w;
        EXPECT_EQ(section_services::detail::casing_mn(s, pts, 99.0).first, 99.0);
    }
    // A wall thickness alone is not enough: the section type must be a cased one for the override
    // to apply.
    Section rc = make("round_concrete", "US", {{"casing_wall", Value(0.5)}});
    EXPECT_EQ(section_services::detail::casing_mn(rc, pts, 99.0).first, 99.0);
}

TEST(Caltrans, CutIncludesThePointAtTheEndStrain) {
    const Section s = concrete_part(35.0);
    const auto fib = fiber_builders::section_to_fiber(s, "US");
    const double et = mc::effective_eps_term(*fib->sec, *fib->conc);
    std::vector<mc::MPhiPoint> pts = {point(1e-4, 1), point(2e-4, 2), point(3e-4, 3), point(4e-4, 4)};
    EXPECT_EQ(section_services::detail::caltrans_fit_points(pts, *fib->sec, *fib->conc).size(), 4u);
    // The helper gives all four points a strain of 0.001, below the end strain, so nothing was cut
    // above. Raising the second to exactly et ends the list there and keeps that point, leaving
    // two.
    pts[1].eps_comp = et;
    EXPECT_EQ(section_services::detail::caltrans_fit_points(pts, *fib->sec, *fib->conc).size(), 2u);
    EXPECT_FALSE(ei_el_caltrans(*fib->sec, *fib->conc, {}, s, "US"));
}

TEST(Caltrans, PlateauOnlyWhenAskedFor) {
    EXPECT_FALSE(caltrans_plateau(concrete_part(), "US", 0.0));
    EXPECT_FALSE(caltrans_plateau(make("steel_pipe", "US"), "US", 0.0));
    // The option alone does not produce a plateau: an elastic section has no concrete curve to
    // fit, so the result stays empty.
    EXPECT_FALSE(caltrans_plateau(make("elastic", "US", {{"caltrans_eq", Value(true)}}), "US", 0.0));
    const auto mp = caltrans_plateau(make("round_concrete", "US", {{"num_bars", Value(8)}, {"caltrans_eq", Value(true)}}),
                                     "US", 0.0);
    ASSERT_TRUE(mp);
    EXPECT_GT(*mp, 0.0);
}

}  // namespace
}  // namespace kelvara::core::section_services
