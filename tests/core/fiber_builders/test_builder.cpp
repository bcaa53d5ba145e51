/*
 * Checks how section parameters become a fiber model and how models with equal content share their
 * slice maps. Most sections start from a type's default parameters, take a few overrides and go
 * through section_to_fiber, which also attaches shared maps, or section_to_fiber_impl, which
 * returns a model whose maps are not shared. The shared maps outlive a single call, so the cache
 * checks compare map pointers rather than values and hold on to the earlier ones while they do.
 * The second-ring checks build their sections by hand, because they depend on which parameters are
 * absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <thread>

#include "core/base/errors.h"
#include "core/base/lenient.h"
#include "core/base/settings.h"
#include "core/fiber_builders/builder.h"
#include "core/fiber_builders/layouts.h"
#include "core/section_props/base_units.h"
#include "core/section_props/constants.h"
#include "core/section_props/gross_props.h"
#include "core/section_props/stress_geometry.h"
#include "core/section_props/switches.h"
#include "core/sections/registry.h"

namespace kelvara::core::fiber_builders {
namespace {

namespace mc = moment_curvature;
using section_props::contains;

// Overrides are written after the defaults, so an entry in kv replaces the default for its key and
// the last of two equal keys wins. Values are in the section's own input units, for example
// millimetres in SI, since the builder does the conversion.
Section make(std::string_view type, std::string_view units, std::initializer_list<std::pair<const char*, Value>> kv = {}) {
    Section s;
    s.name = "S1";
    s.type_key = std::string(type);
    s.params = sections::default_params(type, units);
    for (const auto& [k, v] : kv) s.params[k] = v;
    return s;
}

// Nonlinear and prestressed types are the two groups for which section_to_fiber is expected to
// return a model; the default-build loop uses this to skip the rest.
bool concrete_type(std::string_view t) {
    return contains(section_props::NONLINEAR_TYPES, t) || contains(section_props::PS_TYPES, t);
}

// The gross area the section property services give the section.
double gross_area(const Section& s, std::string_view units) {
    // The section property services come first; the circle formula below is the fallback for types
    // they give no extreme-fiber result for.
    if (const auto ca = section_props::extreme_fiber_ca(s, units)) return ca->A;
    const double D = section_props::gross_props(s, units).b;  // round types meet the soil with D
    double A = std::numbers::pi * (D * D) / 4.0;
    if (s.type_key.ends_with("_void")) {
        // The void diameter is still in input units here while D is already in base units, so it
        // has to be converted before the two areas can be subtracted. A missing void diameter
        // counts as zero and takes nothing away.
        const double v = section_props::len_to_base(num_nonzero_or(s.params, "void_diameter", 0.0), units);
        A -= std::numbers::pi * (v * v) / 4.0;
    }
    return A;
}

// Runs each registered type in both unit systems, so a default that works in SI but not in US is
// caught too.
TEST(SectionToFiber, EveryConcreteTypeBuildsFromItsDefaults) {
    int built = 0;
    for (const char* units : {"SI", "US"}) {
        for (const auto& type : sections::SECTION_TYPES()) {
            // Built before the type filter, so the default parameters of the skipped types are
            // exercised as well.
            const Section s = make(type.key, units);
            if (!concrete_type(type.key)) continue;
            const auto m = section_to_fiber(s, units);
            ASSERT_TRUE(m) << type.key << " " << units;
            ++built;
            EXPECT_TRUE(m->sec && m->conc && m->material()) << type.key;
            // The strand law has to be present for prestressed types and absent for the others; a
            // model carrying one by mistake fails as well as a model lacking one.
            EXPECT_EQ(static_cast<bool>(m->strand), contains(section_props::PS_TYPES, type.key)) << type.key;
            // The tolerance is relative, one part in ten thousand of the model's own area, so it
            // means the same in square metres and in square inches.
            EXPECT_NEAR(m->sec->Ag, gross_area(s, units), 1e-4 * m->sec->Ag) << type.key << " " << units;
            EXPECT_EQ(m->dropped_bars, 0) << type.key;
        }
    }
    // The count covers both unit systems, so 20 means ten concrete types. It guards against the
    // filter skipping everything and the loop passing with nothing checked; adding a concrete type
    // means raising it by two.
    EXPECT_EQ(built, 20);
}

// An unsupported type gives an empty result and adds no cache entry, yet its dimensions are
// validated first: a negative diameter throws instead of quietly returning nothing.
TEST(SectionToFiber, OtherTypesGiveNothingButAreStillChecked) {
    const Section pipe = make("steel_pipe", "SI");
    const std::size_t before = fiber_cache_size();
    EXPECT_FALSE(section_to_fiber(pipe, "SI"));
    EXPECT_EQ(fiber_cache_size(), before);
    Section bad = pipe;
    bad.params["diameter"] = -1;
    EXPECT_THROW(section_to_fiber(bad, "SI"), SectionError);
    EXPECT_FALSE(section_to_fiber_impl(make("steel_h_strong", "SI"), "SI"));
}

// The switch decides whether unconfined sections lose their cover concrete. A confined section has
// two laws, and its cover law spalls whatever the switch says while its core law does not.
TEST(SectionToFiber, TailRuleFollowsTheSwitch) {
    const Section plain = make("round_concrete", "SI");
    Section confined = make("round_concrete", "SI",
                            {{"confined", true}, {"tr_spacing", 100}, {"n_trans", 1}, {"tr_fy", 414000}});
    EXPECT_TRUE(section_to_fiber(plain, "SI")->conc->spall);
    EXPECT_TRUE(section_to_fiber(confined, "SI")->conc->spall);
    // Holds until the end of the test, so the two checks above run with the setting in force
    // before it and everything below runs with the switch off.
    settings::ScopedOverride o(section_props::SPALL_UNCONFINED, false);
    EXPECT_FALSE(section_to_fiber(plain, "SI")->conc->spall);
    const auto c = section_to_fiber(confined, "SI");
    ASSERT_TRUE(c->sec->confined_conc);
    EXPECT_TRUE(c->conc->spall);
    EXPECT_FALSE(c->sec->confined_conc->spall);
    EXPECT_FALSE(c->sec->rebar_sliced);
}

TEST(ReinforcedBuilder, MaterialErrorsAndSizeErrors) {
    // With fy and Es erased, the message has to show the default values that took their place,
    // which proves the check runs on resolved values and not on the raw parameters.
    Section s = make("round_concrete", "SI", {{"fc", -5}});
    s.params.erase("fy");
    s.params.erase("Es");
    try {
        section_to_fiber_impl(s, "SI");
        FAIL();
    } catch (const SectionError& e) {
        EXPECT_STREQ(e.what(),
                     "Concrete section 'S1': f'c (-5.0), fy (400000.0) and Es (199950000.0) must all be positive.");
    }
    try {
        // Text "0" and the number 0 are read differently. The text is parsed to 0.0 and rejected
        // here, while a numeric 0 counts as not entered and falls back to the default.
        section_to_fiber_impl(make("round_concrete", "SI", {{"diameter", "0"}}), "SI");
        FAIL();
    } catch (const SectionError& e) {
        EXPECT_STREQ(e.what(), "Round concrete section 'S1': diameter must be positive, got 0.0.");
    }
    try {
        // Width and depth are reported together in input units, so the valid depth of 24 appears
        // next to the bad width.
        section_to_fiber_impl(make("rect_concrete", "US", {{"width", -3}, {"depth", 24}}), "US");
        FAIL();
    } catch (const SectionError& e) {
        EXPECT_STREQ(e.what(), "Rectangular concrete section 'S1': width (-3.0) and depth (24.0) must be positive.");
    }
    // Numeric zeros for both strength and diameter take the defaults, so no error is raised and
    // the depth is the default 0.6 m.
    EXPECT_EQ(section_to_fiber_impl(make("round_concrete", "SI", {{"fc", 0}, {"diameter", 0}}), "SI")->sec->h, 0.6);
    // A prestressed type is handed over before any of this is read.
    EXPECT_NO_THROW(section_to_fiber_impl(make("round_ps", "SI", {{"fy", -1}}), "SI"));
}

// Asking for strain hardening is not enough: the steel law hardens when the section is confined as
// well, and the request is dropped without an error otherwise.
TEST(ReinforcedBuilder, HardeningOnlyForConfinedSections) {
    EXPECT_FALSE(section_to_fiber_impl(make("round_concrete", "SI", {{"strain_harden", true}}), "SI")->steel->harden);
    EXPECT_TRUE(section_to_fiber_impl(make("round_concrete", "SI", {{"strain_harden", true}, {"confined", true}}), "SI")
                    ->steel->harden);
}

TEST(ReinforcedBuilder, RectangularCircleRingAndCover) {
    const auto m = section_to_fiber_impl(make("rect_concrete", "SI",
                                               {{"pattern", "circle"}, {"num_bars", 4}, {"cover", 50},
                                                {"width", 450}, {"depth", 600}, {"bar_size", "custom"},
                                                {"bar_dia", 25}, {"n_trans", 0}, {"ring2", true},
                                                {"ring2_num_bars", 4}, {"ring2_dist", 50}}),
                                          "SI");
    ASSERT_EQ(m->sec->bars.size(), 4u);  // no second ring on rectangles
    // Half the width is 0.225 m; taking off 0.05 cover and half a 25 mm bar leaves a ring radius
    // of 0.1625 m. With four bars the second one sits at the top, at 0.3 - 0.1625 = 0.1375 m. The
    // narrower side governs the ring, and n_trans 0 keeps any transverse inset out of the sum.
    EXPECT_EQ(m->sec->bars[1].d, 0.6 / 2.0 - ((0.225 - 0.05) - 0.0125));
    EXPECT_TRUE(m->sec->rebar_sliced);
    // Grid bars: cover plus the transverse inset unless confined.
    auto top = [](bool confined) {
        return section_to_fiber_impl(make("rect_concrete", "SI",
                                           {{"pattern", "rect"}, {"n_trans", 1}, {"confined", confined}}),
                                      "SI")
            ->sec->bars[0]
            .d;
    };
    // The unconfined section places its first row 12.7 mm deeper, which is the inset of one
    // transverse bar. In a confined section the cover already reaches the longitudinal bars, so
    // nothing is added.
    EXPECT_NEAR(top(false) - top(true), 0.0127, 1e-12);
}

TEST(ReinforcedBuilder, BundlesOfThree) {
    const auto ring = section_to_fiber_impl(
        make("round_concrete", "US", {{"num_bars", 6}, {"bundle", "b3"}, {"diameter", 36}}), "US");
    // Six bundle positions times three bars gives 18 records, each with the area of one bar.
    ASSERT_EQ(ring->sec->bars.size(), 18u);  // every bar of a bundle on its own
    EXPECT_EQ(ring->sec->bars[0].area, 0.79);
    EXPECT_EQ(ring->sec->bar_single_areas.size(), 18u);
    const auto grid = section_to_fiber_impl(
        make("rect_concrete", "US", {{"pattern", "rect"}, {"bundle", "b3"}, {"n_x", 3}, {"n_y", 3}}), "US");
    ASSERT_EQ(grid->sec->bars.size(), 6u);  // triangles: base and apex records per row
    // A row of three bundles puts two bars of each in the base, so the first record stands for six
    // bars, 6 x 0.79 = 4.74 square inches. The single areas still hold one bar's 0.79 per record,
    // so the size of a bar is not lost when bars are lumped.
    EXPECT_EQ(grid->sec->bars[0].area, 6 * 0.79);
    EXPECT_EQ(grid->sec->bar_single_areas, std::vector<double>(6, 0.79));
}

TEST(ReinforcedBuilder, PlainManualAndOffset) {
    // plain_no_rebars wins over the bar count: eight bars are requested and none are made, nor is
    // the section marked for bar slicing.
    const auto plain =
        section_to_fiber_impl(make("round_concrete", "SI", {{"plain_no_rebars", true}, {"num_bars", 8}}), "SI");
    EXPECT_TRUE(plain->sec->bars.empty());
    EXPECT_TRUE(plain->sec->bar_single_areas.empty());
    EXPECT_FALSE(plain->sec->rebar_sliced);

    Map row;
    row["y"] = 100;
    row["area"] = 500;
    const auto man = section_to_fiber_impl(
        make("round_concrete", "SI", {{"pattern", "manual"}, {"rebar_layout", List{Value(row)}}}), "SI");
    // Manual bars have a slicing mark of their own, and the two marks are not set together. The
    // entered 500 square millimetres arrive as 0.0005 square metres.
    EXPECT_TRUE(man->sec->manual_bars_sliced);
    EXPECT_FALSE(man->sec->rebar_sliced);
    EXPECT_EQ(man->sec->bar_single_areas, (std::vector<double>{0.0005}));

    // On the default 600 mm section, a 280 mm offset with no cover pushes part of the ring past
    // the edge. Bars that cannot be treated where they stand are listed in point_bar_indices.
    const Section off = make("round_concrete", "SI",
                             {{"num_bars", 8}, {"offset_enabled", true}, {"offset", 280}, {"cover", 0}, {"n_trans", 0}});
    const auto o = section_to_fiber_impl(off, "SI");
    EXPECT_TRUE(o->sec->rebar_sliced);
    EXPECT_FALSE(o->sec->point_bar_indices.empty());
    // The entries are positions in bars, so bars must not be reordered or removed after the list
    // is made. Each listed bar has to lie at or below the top of the section.
    for (const long long i : o->sec->point_bar_indices) EXPECT_GE(o->sec->bars[i].d, 0.0);
    const auto zero = section_to_fiber_impl(make("round_concrete", "SI", {{"num_bars", 8}}), "SI");
    EXPECT_TRUE(zero->sec->point_bar_indices.empty());
}

TEST(ReinforcedBuilder, BarsThatCannotBeKeptAreReported) {
    Map out;
    out["y"] = 400;  // wholly above a 600 mm section, nothing further in
    const auto m = section_to_fiber_impl(
        make("round_concrete", "SI", {{"pattern", "manual"}, {"diameter", 600}, {"rebar_layout", List{Value(out)}}}),
        "SI");
    // The model is still built when a bar has no place in the concrete. The loss shows up in
    // dropped_bars and in a note naming the section, which is what a caller has to look at.
    EXPECT_TRUE(m->sec->bars.empty());
    EXPECT_EQ(m->dropped_bars, 1);
    ASSERT_EQ(m->notes.size(), 1u);
    EXPECT_NE(m->notes[0].find("Section 'S1': 1 bar lies wholly outside the concrete"), std::string::npos);
}

// --- Shared slice cache --------------------------------------------------------

TEST(SharedSliceCache, EqualContentSharesTheMaps) {
    const Section a = make("round_concrete", "SI", {{"num_bars", 12}});
    // Name, top and length do not affect the slices, so changing them must leave the content key
    // the same.
    Section renamed = a;
    renamed.name = "other";
    renamed.top = 3.0;
    renamed.params["length"] = 7.0;
    const auto m1 = section_to_fiber(a, "SI");
    const auto m2 = section_to_fiber(renamed, "SI");
    // The two models own separate section objects; what they share is the maps inside them.
    // Passing false asks for the map without making one, so a missing map would show up as null
    // here.
    EXPECT_NE(m1->sec, m2->sec);
    EXPECT_EQ(m1->sec->area_cache(false), m2->sec->area_cache(false));
    EXPECT_NE(m1->sec->area_cache(false), nullptr);
    EXPECT_EQ(m1->sec->manual_bar_area_cache(false), m2->sec->manual_bar_area_cache(false));
    EXPECT_EQ(m1->sec->rect_confined_cache(false), m2->sec->rect_confined_cache(false));
    EXPECT_EQ(m1->sec->ps_bar_slice_cache(false), m2->sec->ps_bar_slice_cache(false));
    // One more bar is different content, so it must not be given maps computed for twelve.
    Section changed = a;
    changed.params["num_bars"] = 13;
    EXPECT_NE(section_to_fiber(changed, "SI")->sec->area_cache(false), m1->sec->area_cache(false));
    // Another tag keeps its own maps.
    auto steel_copy = std::make_shared<mc::FiberSection>(*section_to_fiber_impl(a, "SI")->sec);
    EXPECT_NE(fiber_builders::detail::share_fiber_cache(steel_copy, a, "SI", "serat-baja")->area_cache(false), m1->sec->area_cache(false));
}

TEST(SharedSliceCache, SharedMapsReplaceASectionsOwn) {
    // Eleven bars keep this content apart from the twelve used for the sharing check.
    const Section a = make("round_concrete", "SI", {{"num_bars", 11}});
    const auto m1 = section_to_fiber(a, "SI");
    auto own = std::make_shared<mc::FiberSection>(*section_to_fiber_impl(a, "SI")->sec);
    const auto own_map = own->area_cache(true);  // a map of its own, still empty
    // "serat" is the tag under which section_to_fiber stores its maps, which is why this hand-made
    // section ends up with the same ones as m1. The section is altered in place, so the test
    // passes a copy.
    const auto same = fiber_builders::detail::share_fiber_cache(own, a, "SI", "serat");
    EXPECT_EQ(same, own);  // the same object
    EXPECT_EQ(own->area_cache(false), m1->sec->area_cache(false));
    // The map the section had before must be gone; keeping it would leave the section slicing into
    // a private map while its equals share another.
    EXPECT_NE(own->area_cache(false), own_map);
}

TEST(SharedSliceCache, LeastRecentlyUsedContentIsEvicted) {
    const Section first = make("rect_concrete", "US", {{"num_bars", 4}, {"fc", 4001}});
    const auto kept = section_to_fiber(first, "US");
    // Holding map0 also keeps the old map's memory in use, so a new map cannot land on the same
    // address and make the later inequality check fail by chance.
    const auto map0 = kept->sec->area_cache(false);
    // Strengths from 5000 up never equal 4001, so this adds exactly as many new contents as the
    // cache holds. The first section is not asked for meanwhile, which makes it the oldest entry
    // and pushes it out.
    for (int i = 0; i < section_props::FIBER_CACHE_MAX; ++i)
        section_to_fiber(make("rect_concrete", "US", {{"num_bars", 4}, {"fc", 5000 + i}}), "US");
    EXPECT_EQ(fiber_cache_size(), static_cast<std::size_t>(section_props::FIBER_CACHE_MAX));
    const auto again = section_to_fiber(first, "US");
    EXPECT_NE(again->sec->area_cache(false), map0);
    EXPECT_EQ(kept->sec->area_cache(false), map0);  // earlier sections keep theirs
}

TEST(SharedSliceCache, ContentKeyFailureLeavesTheModelUnshared) {
    // Sharing is an extra: when the content key cannot be formed, the model must still come back,
    // without maps, instead of the failure reaching the caller.
    Section s = make("round_concrete", "SI");
    Value deep = List{};
    for (int i = 0; i < 1100; ++i) deep = List{deep};
    s.params["odd"] = deep;  // nested too deep for JSON text
    const auto m = section_to_fiber(s, "SI");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->sec->area_cache(false), nullptr);
}

TEST(SharedSliceCache, ManyThreadsGetTheSameMaps) {
    // The diameter of 1234 keeps this content distinct from the churn below, which uses the
    // default diameter even when it also happens to have 24 bars.
    const Section s = make("round_concrete", "SI", {{"num_bars", 24}, {"diameter", 1234}});
    constexpr int N = 8;
    // Each thread writes its own slot and the slots are read after the joins, so the vector needs
    // no lock.
    std::vector<std::shared_ptr<mc::AreaCache>> got(N);
    std::vector<std::thread> ts;
    for (int i = 0; i < N; ++i)
        ts.emplace_back([&, i] {
            for (int k = 0; k < 20; ++k) {
                // Asking for s again in every round keeps it among the recently used contents
                // while the other entries come and go; if it were evicted, later threads would get
                // a different map.
                auto m = section_to_fiber(s, "SI");
                // Unrelated contents churn the cache meanwhile.
                section_to_fiber(make("round_concrete", "SI", {{"num_bars", 5 + (i * 20 + k) % 50}}), "SI");
                if (k == 19) got[i] = m->sec->area_cache(false);
            }
        });
    for (auto& t : ts) t.join();
    for (int i = 0; i < N; ++i) EXPECT_EQ(got[i], got[0]);
    EXPECT_NE(got[0], nullptr);
}

// --- Second-ring check ----------------------------------------------------------

TEST(SecondRingCheck, Reasons) {
    // Leaves out ring2_num_bars and ring2_dist on purpose, so each case adds just what it needs to
    // get past the previous reason.
    auto sec = [](std::initializer_list<std::pair<const char*, Value>> kv) {
        Section s;
        s.type_key = "round_concrete";
        s.params["ring2"] = true;
        s.params["diameter"] = 600;
        s.params["cover"] = 50;
        s.params["n_trans"] = 0;
        for (const auto& [k, v] : kv) s.params[k] = v;
        return s;
    };
    // The reasons are tested in a fixed order: first the bar count, then the distance, then
    // whether the ring still fits. Here both count and distance are missing, and the count is the
    // one reported.
    EXPECT_EQ(ignored_second_ring_reason(sec({}), "SI"), "the number of bars in the second layer is zero");
    EXPECT_EQ(ignored_second_ring_reason(sec({{"ring2_num_bars", 4}}), "SI"), "the distance between the two layers is zero");
    // The 300 mm radius less 50 cover leaves 250, and a distance of 240 leaves 10, too little for
    // a ring. A distance of 200 leaves 50 and passes, as does 240 with no cover. The text "2.9"
    // counts as a nonzero number of bars.
    EXPECT_EQ(ignored_second_ring_reason(sec({{"ring2_num_bars", "2.9"}, {"ring2_dist", 240}}), "SI"),
              "the distance between the two layers reaches the centre of the section");
    EXPECT_EQ(ignored_second_ring_reason(sec({{"ring2_num_bars", 4}, {"ring2_dist", 200}}), "SI"), std::nullopt);
    EXPECT_EQ(ignored_second_ring_reason(sec({{"ring2_num_bars", 4}, {"ring2_dist", 240}, {"cover", 0}}), "SI"),
              std::nullopt);
    // An unreadable count is not taken for zero, so no reason is given even though the distance is
    // missing too.
    EXPECT_EQ(ignored_second_ring_reason(sec({{"ring2_num_bars", "abc"}}), "SI"), std::nullopt);
    EXPECT_EQ(ignored_second_ring_reason(sec({{"pattern", "rect"}}), "SI"), std::nullopt);
    EXPECT_EQ(ignored_second_ring_reason(sec({{"ring2", false}}), "SI"), std::nullopt);
    // With no parameters at all, no second ring was asked for, so there is nothing to report.
    Section bare;
    bare.type_key = "round_concrete";
    EXPECT_EQ(ignored_second_ring_reason(bare, "SI"), std::nullopt);
}

}  // namespace
}  // namespace kelvara::core::fiber_builders
