/*
 * Checks the fiber model of a concrete-filled steel casing, with or without a steel core inside. A
 * small helper keeps the section and calls casing_to_fiber directly with fixed materials and bar
 * area, so bar count, cover and offset come from the call and not from the parameters. The checks
 * then compare the concrete width, the steel tubes, the inertia and the bar records with values
 * worked out by hand. Many comparisons are exact, so the expected expressions must keep the same
 * order of arithmetic as the builder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/fiber_builders/casing.h"
#include "core/steel_profiles/rolled_families.h"
#include "core/section_props/shape_table.h"
#include "core/steel_shapes/shape_table.h"

namespace kelvara::core::fiber_builders {
namespace {

namespace mc = moment_curvature;
constexpr double PI = std::numbers::pi;

// Both material laws get the same unit system as the build call. The strengths are SI figures even
// for US builds, which is fine for these checks because they look at geometry.
struct Cased {
    Section s;
    FiberModel build(std::string_view units = "SI", std::int64_t nb = 0, double cover = 0.05, double off = 0.0,
                     bool manual = false) const {
        auto conc = std::make_shared<mc::Concrete>(mc::ConcreteFields{.fc = 30000.0, .units = std::string(units)});
        auto steel = std::make_shared<const mc::Steel>(mc::SteelFields{.fy = 400000.0, .units = std::string(units)});
        // The 0.0005 is the steel area per bar position, which a bundle divides among its bars.
        return fiber_builders::detail::casing_to_fiber(s, units, conc, steel, cover, nb, 0.0005, 0.025, Reader{s.params}, manual, off);
    }
};

// No defaults are loaded here, so a key that is not listed is truly absent and the builder's own
// fallback values come into play.
Cased cased(const char* type, std::initializer_list<std::pair<const char*, Value>> kv = {}) {
    Cased c;
    c.s.name = "C1";
    c.s.type_key = type;
    for (const auto& [k, v] : kv) c.s.params[k] = v;
    return c;
}

TEST(CasingBuilder, PlainCasing) {
    const FiberModel m = cased("round_casing", {{"diameter", 1000}, {"casing_wall", 10}}).build();
    const auto& sec = *m.sec;
    ASSERT_EQ(sec.steel_tubes.size(), 1u);
    // The concrete fills the inside of the tube, so its radius is the outer one less the wall,
    // 0.49 m. Width and inertia use this radius.
    const double R_conc = 0.5 - 0.01;
    ASSERT_EQ(sec.width_of.circles.size(), 1u);
    EXPECT_EQ(sec.width_of.circles[0].center_depth, 0.5);
    EXPECT_EQ(sec.width_of.circles[0].circle_radius, R_conc);
    EXPECT_EQ(sec.gross_I, (PI / 4.0) * std::pow(R_conc, 4.0));
    // Ag is taken over the full outer circle, steel wall included, unlike the inertia above, which
    // covers the concrete alone.
    EXPECT_EQ(sec.Ag, PI * 0.25);
    EXPECT_EQ(sec.centroid, 0.5);
    EXPECT_EQ(sec.c_tens, R_conc);
    // At mid-depth the ring is 1.0 m wide outside and 0.98 m inside, which leaves the two walls of
    // 10 mm. The width is held as an outer circle less an inner one, hence two circles.
    EXPECT_NEAR(sec.steel_tubes[0].width(0.5), 0.02, 1e-12);
    EXPECT_EQ(sec.steel_tubes[0].width.circles.size(), 2u);
}

TEST(CasingBuilder, WallAndDiameterDefaults) {
    // Empty and unreadable text both fall back to the default wall of 12.7 mm, while the text "10"
    // is read as a number.
    for (const Value& w : {Value(""), Value("abc")}) {
        EXPECT_EQ(cased("round_casing", {{"casing_wall", w}}).build().sec->c_tens, 1.067 / 2.0 - 0.0127);
    }
    EXPECT_EQ(cased("round_casing").build("US").sec->c_tens, 21.0 - 0.5);
    EXPECT_EQ(cased("round_casing", {{"casing_wall", "10"}}).build().sec->c_tens, 1.067 / 2.0 - 0.01);
    // A numeric zero is accepted as a wall of no thickness and does not take the default. The
    // concrete then reaches the full radius and the tube has no width.
    const FiberModel zero = cased("round_casing", {{"casing_wall", 0}}).build();
    EXPECT_EQ(zero.sec->c_tens, 1.067 / 2.0);
    EXPECT_EQ(zero.sec->steel_tubes[0].width(0.5), 0.0);
    // 533.5 mm is exactly half of the default 1067 mm diameter, so the wall leaves no concrete;
    // the limit itself is already rejected, as is a negative wall.
    for (const Value& w : {Value(533.5), Value(-1)}) {
        try {
            cased("round_casing", {{"casing_wall", w}}).build();
            FAIL();
        } catch (const SectionError& e) {
            // Finding the text at position 0 makes this a starts-with check that leaves the rest
            // of the message open. The diameter is shown as 0.0 because none was entered, not as
            // the fallback used for the check.
            EXPECT_EQ(std::string(e.what()).rfind("Cased concrete section 'C1': casing diameter (0.0) & wall (", 0), 0u)
                << e.what();
        }
    }
}

TEST(CasingBuilder, PipeCores) {
    const FiberModel hollow = cased("round_casing_core", {{"diameter", 1000}, {"casing_wall", 10}}).build();
    ASSERT_EQ(hollow.sec->steel_tubes.size(), 2u);
    // The concrete is the casing's inner circle less the outer circle of the pipe. Filling the
    // pipe adds its inner circle back, which is why the filled case has three.
    EXPECT_EQ(hollow.sec->width_of.circles.size(), 2u);
    const FiberModel filled =
        cased("round_casing_core", {{"diameter", 1000}, {"casing_wall", 10}, {"core_filled", true}}).build();
    const auto& l = filled.sec->width_of.circles;
    ASSERT_EQ(l.size(), 3u);
    // No core size is given, so the fallback pipe of 305 mm with a 12.7 mm wall applies: outer
    // radius 0.1525 m, inner 0.1398 m.
    const double ro = 0.305 / 2.0, ri = ro - 0.0127, rc = 0.49;
    EXPECT_EQ(l[1].circle_radius, ro);
    EXPECT_EQ(l[2].circle_radius, ri);
    EXPECT_EQ(filled.sec->gross_I,
              (PI / 4.0) * (std::pow(rc, 4.0) - std::pow(ro, 4.0) + std::pow(ri, 4.0)));
    // A wall past the radius: a solid circle, nothing filled.
    const FiberModel solid = cased("round_casing_core", {{"core_wall", 400}, {"core_filled", true}}).build();
    // The 400 mm wall exceeds the 152.5 mm radius, so there is no inner circle to add back and the
    // filled flag has no effect.
    EXPECT_EQ(solid.sec->width_of.circles.size(), 2u);
}

TEST(CasingBuilder, HCores) {
    const FiberModel strong = cased("round_casing_core", {{"diameter", 1000},
                                                          {"casing_wall", 10},
                                                          {"core_type", "h_strong"},
                                                          {"core_depth", 300},
                                                          {"core_bf", 200},
                                                          {"core_tf", 20},
                                                          {"core_tw", 10}})
                                  .build();
    const auto& core = strong.sec->steel_tubes.at(1).width;
    // The core is centred at 0.5 m and 0.3 m deep, so its top flange runs from 0.35 to 0.37 m. The
    // probes fall just inside the top, on the flange's lower edge, which still counts as flange,
    // then in the web, then just above the core.
    EXPECT_EQ(core(0.5 - 0.1499), 0.2);
    EXPECT_EQ(core(0.5 - 0.13), 0.2);
    EXPECT_EQ(core(0.5 - 0.129), 0.01);
    EXPECT_EQ(core(0.5 - 0.151), 0.0);
    EXPECT_EQ(core.break_depths.size(), 4u);
    // Concrete width jumps where the steel width does, so it must carry the same four depths:
    // 0.35, 0.37, 0.63 and 0.65 m.
    EXPECT_EQ(strong.sec->width_of.break_depths, core.break_depths);
    EXPECT_TRUE(strong.sec->width_of.circles.empty());
    // At mid-depth the 0.98 m of concrete loses just the 10 mm web.
    EXPECT_EQ(strong.sec->width_of(0.5), std::max(2.0 * std::sqrt(0.49 * 0.49) - 0.01, 0.0));

    // Turned to the weak axis, the 200 mm flanges span the depth and the web thickness is measured
    // along it too. A web of 200 mm ends where the flanges end, so four depths merge into two.
    const FiberModel weak = cased("round_casing_core", {{"core_type", "h_weak"},
                                                        {"core_depth", 300},
                                                        {"core_bf", 200},
                                                        {"core_tf", 20},
                                                        {"core_tw", 200}})
                                .build();
    EXPECT_EQ(weak.sec->steel_tubes.at(1).width.break_depths.size(), 2u);  // break depths coincide
    // With depth and thicknesses missing, the builder leaves the core out and keeps the casing
    // tube instead of failing.
    const FiberModel none = cased("round_casing_core", {{"core_type", "h_strong"}, {"core_bf", 200}}).build();
    EXPECT_EQ(none.sec->steel_tubes.size(), 1u);
}

TEST(CasingBuilder, BoxCoreFilledOrHollow) {
    auto box = [](bool filled) {
        return cased("round_casing_core", {{"core_type", "box"},
                                           {"core_depth", 300},
                                           {"core_bf", 300},
                                           {"core_tf", 20},
                                           {"core_tw", 20},
                                           {"core_filled", filled}})
            .build();
    };
    // The concrete is 1.0416 m wide at mid-depth. A hollow box takes out its whole 0.3 m width,
    // while a filled one takes out just its two 20 mm walls.
    const double mid = 1.067 / 2.0, inside = 2.0 * (1.067 / 2.0 - 0.0127);
    EXPECT_NEAR(box(false).sec->width_of(mid), inside - 0.3, 1e-9);  // the hollow is taken out too
    EXPECT_NEAR(box(true).sec->width_of(mid), inside - 0.04, 1e-9);
    EXPECT_LT(box(false).sec->gross_I, box(true).sec->gross_I);
}

// A rolled core keeps its entered dimensions and takes only the zeros from
// the shape table; with a dimension still missing the casing has no core.
TEST(CasingBuilder, RolledCoreFromEnteredDimensions) {
    section_props::set_aisc_lookup(nullptr);
    steel_shapes::set_table_file(std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv");
    // WT7X45 in the table: d 7.01, bf 14.5, tf 0.710, tw 0.440 in.
    const FiberModel wt = cased("round_casing_core", {{"core_type", "aisc_strong"},
                                                      {"core_aisc_family", "WT"},
                                                      {"core_aisc_size", "WT7X45"},
                                                      {"core_bf", 14},
                                                      {"core_tf", 0.7},
                                                      {"core_tw", 0.5}})
                              .build("US");
    ASSERT_EQ(wt.sec->steel_tubes.size(), 2u);
    // The expected profile mixes the sources on purpose: depth 7.01 comes from the table because
    // none was entered, and the other three are the entered values, which differ from the table's.
    const auto pr = steel_profiles::aisc_profile("WT", true, 7.01, 14, 0.7, 0.5, 0.0);
    ASSERT_TRUE(pr);
    // The core is centred in the 42 in casing, so its top lies half its height above the centre at
    // 21 in.
    const double R_out = 21.0, z0 = R_out - pr->h() / 2.0;
    // The probes straddle the lower edge of the entered 0.7 in flange, then test the web at two
    // depths down to near the end of the profile.
    for (const double z : {0.1, 0.69, 0.71, 3.5, 6.9}) {
        const double d = z0 + z;
        // The profile is read at d - z0 and not at z, because adding and subtracting z0 can change
        // the last digits and the comparison is exact.
        EXPECT_EQ(wt.sec->steel_tubes[1].width(d), pr->breadth(d - z0)) << z;
    }
    // 2L4X4X1/2X3/8 has no flange or web thickness in the table.
    const FiberModel angles = cased("round_casing_core", {{"core_type", "aisc_weak"},
                                                          {"core_aisc_family", "2L"},
                                                          {"core_aisc_size", "2L4X4X1/2X3/8"}})
                                  .build("US");
    EXPECT_EQ(angles.sec->steel_tubes.size(), 1u);
}

TEST(CasingBuilder, BarsBundlesAndSlicing) {
    Cased b2 = cased("round_casing", {{"bundle", "b2"}});
    const FiberModel m = b2.build("SI", 6);
    // Six positions of two bars make twelve records, each with half the position's area, and
    // bar_shift holds one entry for each of them.
    ASSERT_EQ(m.sec->bars.size(), 12u);
    EXPECT_EQ(m.sec->bars[0].area, 0.0005 / 2);
    EXPECT_TRUE(m.sec->rebar_sliced);
    EXPECT_EQ(m.sec->bar_shift.size(), 12u);
    const FiberModel plain = cased("round_casing").build("SI", 6);
    ASSERT_EQ(plain.sec->bars.size(), 6u);
    // The first bar of a ring lies at mid-depth, so its depth does not depend on the cover.
    EXPECT_EQ(plain.sec->bars[0].d, 1.067 / 2.0);
    // With no bars there is nothing to slice, and the list of single areas stays empty too.
    EXPECT_TRUE(cased("round_casing").build("SI", 0).sec->bar_single_areas.empty());
    EXPECT_FALSE(cased("round_casing").build("SI", 0).sec->rebar_sliced);
    // An offset that pushes bars out: no slicing; without an offset, slicing.
    const FiberModel pushed = cased("round_casing").build("SI", 8, 0.0, 0.05);
    EXPECT_FALSE(pushed.sec->rebar_sliced);
    EXPECT_EQ(pushed.sec->bars.size(), 8u);  // the top bar moved to a slice
    Map row;
    row["y"] = 100;
    // The manual flag makes the layout rows the source of the bars: six are requested through the
    // call, yet the single row gives one.
    Cased man = cased("round_casing", {{"rebar_layout", List{Value(row)}}});
    const FiberModel mm = man.build("SI", 6, 0.05, 0.0, true);
    EXPECT_TRUE(mm.sec->manual_bars_sliced);
    EXPECT_FALSE(mm.sec->rebar_sliced);
    EXPECT_EQ(mm.sec->bars.size(), 1u);
}

}  // namespace
}  // namespace kelvara::core::fiber_builders
