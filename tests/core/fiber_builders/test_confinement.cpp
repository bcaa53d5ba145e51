/*
 * Checks the confinement pressure that transverse steel gives a concrete core, for round and
 * rectangular sections, and how the result is attached to a fiber section. A complete set of
 * spiral inputs serves as the base, and the cases change or remove single entries. The pressure
 * functions are tested first against worked figures; the apply functions are then expected to add
 * the confined law, the core width and, for suitable layouts, the slicing marks.
 */
#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/base/settings.h"
#include "core/fiber_builders/confinement.h"
#include "core/moment_curvature/outlines.h"
#include "core/section_props/switches.h"

namespace kelvara::core::fiber_builders {
namespace {

namespace mc = moment_curvature;

// Compares rounded text, so a worked figure is matched to exactly the digits written and no
// tolerance has to be chosen.
std::string f(double x, int n) { return format_float(x, "." + std::to_string(n) + "f"); }

// Returns a fresh map on each call, so a test can spoil one entry without affecting the next case.
Map spiral_section() {
    Map p;
    p["confined"] = true;
    p["cover"] = 50;
    p["tr_bar_size"] = "US Std. #4";
    p["n_trans"] = 1;
    p["tr_spacing"] = 100;
    p["tr_fy"] = 414000;
    p["tr_type"] = "spiral";
    return p;
}

TEST(ManderRound, WorkedExampleSpiralAndHoop) {
    Map p = spiral_section();
    const ConfinedFl s = fiber_builders::detail::confined_fl(p, "SI", 0.6, 0.005);
    // The core is measured to the centre line of the spiral: 0.6 less twice the 0.05 cover plus
    // one 12.7 mm bar gives 0.5127 m.
    EXPECT_EQ(f(s.d_s, 4), "0.5127");
    // Four bar areas of 129.032 square millimetres over 512.7 x 100 gives 0.0100669.
    EXPECT_EQ(f(s.rho_s, 7), "0.0100669");
    // The clear gap is 100 - 12.7 = 87.3 mm, so the arching factor is 1 - 87.3 / 1025.4 = 0.9149.
    // Dividing by one less the bar ratio 0.0242 gives 0.9376, and half of that times the steel
    // ratio and 414000 is the pressure.
    EXPECT_EQ(f(s.fl, 2), "1953.74");
    p["tr_type"] = "hoop";
    // A hoop squares the arching factor, 0.9149 to 0.8370, which lowers the pressure while the
    // steel ratio stays the same.
    EXPECT_EQ(f(fiber_builders::detail::confined_fl(p, "SI", 0.6, 0.005).fl, 2), "1787.41");
    p["tr_type"] = "Spiral";  // only the exact text is a spiral
    EXPECT_EQ(f(fiber_builders::detail::confined_fl(p, "SI", 0.6, 0.005).fl, 2), "1787.41");
    EXPECT_EQ(f(fiber_builders::detail::eps_cu_mander(spiral_section(), "SI", s.rho_s, 46976.33), 7), "0.0151786");
}

TEST(ManderRound, Generation2022SwapsTheExponent) {
    // With the switch off, the spiral gets the squared factor and so the hoop's pressure. The
    // steel ratio does not involve the exponent and must not move.
    settings::ScopedOverride o(section_props::MANDER_N_2026, false);
    const ConfinedFl s = fiber_builders::detail::confined_fl(spiral_section(), "SI", 0.6, 0.005);
    EXPECT_EQ(f(s.fl, 2), "1787.41");
    EXPECT_EQ(f(s.rho_s, 7), "0.0100669");
}

TEST(ManderRound, IncompleteDataGivesNoConfinement) {
    // At 1200 mm spacing the clear gap is 1187.3 mm, more than twice the 512.7 mm core, so the
    // arching factor turns negative. It has to end in zero, since squaring it for a hoop would
    // give a false positive pressure.
    const std::pair<const char*, Value> cases[] = {{"n_trans", Value(0)},       {"n_trans", Value(-2)},
                                                   {"tr_spacing", Value(0)},    {"tr_fy", Value(-1)},
                                                   {"tr_spacing", Value(1200)}};  // clear spacing > 2 d_s
    for (const auto& [k, v] : cases) {
        Map p = spiral_section();
        p[k] = v;
        EXPECT_EQ(fiber_builders::detail::confined_fl(p, "SI", 0.6, 0.005).fl, 0.0) << k;
    }
    Map p = spiral_section();
    // Zero yield strength falls back to a default that gives the same pressure as 414000, unlike
    // zero spacing or a zero bar count, which mean no confinement.
    p["tr_fy"] = 0;  // reads as the default
    EXPECT_EQ(f(fiber_builders::detail::confined_fl(p, "SI", 0.6, 0.005).fl, 2), "1953.74");
    p.erase("n_trans");
    EXPECT_GT(fiber_builders::detail::confined_fl(p, "SI", 0.6, 0.005).fl, 0.0);
    // All the core is steel: the denominator stays positive.
    EXPECT_GT(fiber_builders::detail::confined_fl(spiral_section(), "SI", 0.6, 1.0).fl, 0.0);
}

TEST(ManderRound, AttachesLawCoreAndSliceMark) {
    mc::FiberSection sec = mc::circ_section(0.6, {});
    fiber_builders::detail::apply_confinement(sec, spiral_section(), "SI", 30000.0, 0.6, 0.005);
    ASSERT_TRUE(sec.confined_conc);
    EXPECT_TRUE(sec.confined_conc->confined);
    EXPECT_GT(sec.confined_conc->eps_cu, 0.004);
    EXPECT_EQ(sec.core_width_of(0.3), 0.5127);
    // The core's top is at 0.3 - 0.25635 = 0.04365 m, and a hair above it the core must have no
    // width.
    EXPECT_EQ(sec.core_width_of(0.3 - 0.5127 / 2.0 - 1e-9), 0.0);
    EXPECT_EQ(sec.round_confined_slicing, 0.05);

    // A manual layout or zero cover still gets the confined law, but the mark for round slicing
    // stays unset.
    for (const auto& [k, v] : {std::pair<const char*, Value>{"pattern", Value("manual")}, {"cover", Value(0)}}) {
        mc::FiberSection s2 = mc::circ_section(0.6, {});
        Map p = spiral_section();
        p[k] = v;
        fiber_builders::detail::apply_confinement(s2, p, "SI", 30000.0, 0.6, 0.005);
        EXPECT_TRUE(s2.confined_conc) << k;
        EXPECT_FALSE(s2.round_confined_slicing) << k;
    }
    // Either setting alone turns confinement off, so a plain section stays unconfined even though
    // its confined flag is still true.
    for (const char* off : {"confined", "plain_no_rebars"}) {
        mc::FiberSection s3 = mc::circ_section(0.6, {});
        Map p = spiral_section();
        p[off] = std::string(off) == "confined" ? Value(false) : Value(true);
        fiber_builders::detail::apply_confinement(s3, p, "SI", 30000.0, 0.6, 0.005);
        EXPECT_FALSE(s3.confined_conc) << off;
        EXPECT_FALSE(s3.core_width_of) << off;
    }
}

Map rect_section_params(const char* pattern) {
    Map p = spiral_section();
    p["pattern"] = pattern;
    p["n_legs_x"] = 3;
    p["n_legs_y"] = 2;
    return p;
}

TEST(ManderRect, WorkedExampleRectAndCircleLayouts) {
    const ConfinedFlRect r = fiber_builders::detail::confined_fl_rect(rect_section_params("rect"), "SI", 0.5, 0.4, 0.004);
    // Centre line to centre line across the 0.5 m side: 0.5 - 0.1 + 0.0127 = 0.4127 m.
    EXPECT_EQ(f(r.bc, 4), "0.4127");
    // Sums both directions: 3 legs over 0.4127 and 2 over 0.3127, each times the bar area and
    // divided by the 0.1 m spacing, give 0.0093796 + 0.0082528.
    EXPECT_EQ(f(r.rho_s, 7), "0.0176324");
    EXPECT_EQ(f(r.fl, 2), "2093.06");
    // The core starts at the tie's centre line, 0.05 less half of 12.7 mm.
    EXPECT_EQ(f(r.edge_y, 5), "0.04365");
    const ConfinedFlRect c = fiber_builders::detail::confined_fl_rect(rect_section_params("circle"), "SI", 0.5, 0.4, 0.004);
    // A circular layout ignores the legs and uses the round formula with the smaller core side,
    // 0.3127 m, as the diameter. That is why turning the section leaves the pressure unchanged.
    EXPECT_EQ(f(c.rho_s, 7), "0.0165055");
    EXPECT_EQ(f(c.fl, 2), "3101.24");
    EXPECT_EQ(f(c.bc, 4), "0.4127");
    EXPECT_EQ(f(c.edge_y, 5), "0.04365");
    // Turned by 90 degrees: the same stress, its own core width.
    const ConfinedFlRect t = fiber_builders::detail::confined_fl_rect(rect_section_params("circle"), "SI", 0.4, 0.5, 0.004);
    EXPECT_EQ(t.fl, c.fl);
    EXPECT_EQ(f(t.bc, 4), "0.3127");
}

// A missing leg count means no confinement, as a zero or negative one does; no default steps in,
// unlike a missing n_trans in the round case.
TEST(ManderRect, LegsRequiredForTheRectLayout) {
    for (const Value& v : {Value(0), Value(-1)}) {
        Map p = rect_section_params("rect");
        p["n_legs_y"] = v;
        EXPECT_EQ(fiber_builders::detail::confined_fl_rect(p, "SI", 0.5, 0.4, 0.004).fl, 0.0);
    }
    Map p = rect_section_params("rect");
    p.erase("n_legs_x");
    EXPECT_EQ(fiber_builders::detail::confined_fl_rect(p, "SI", 0.5, 0.4, 0.004).fl, 0.0);
}

TEST(ManderRect, AttachesCoreBandAndSliceMarks) {
    mc::FiberSection sec = mc::rect_section(0.5, 0.4, {});
    fiber_builders::detail::apply_confinement_rect(sec, rect_section_params("rect"), "SI", 30000.0, 0.5, 0.4, 0.004);
    ASSERT_TRUE(sec.confined_conc);
    // The core band includes both of its edges, from 0.04365 to 0.35635 m, and the probe at 0.0436
    // falls just outside.
    EXPECT_EQ(sec.core_width_of(0.04365), 0.4127);
    EXPECT_EQ(sec.core_width_of(0.4 - 0.04365), 0.4127);
    EXPECT_EQ(sec.core_width_of(0.0436), 0.0);
    // The pair matches the section width and the cover, both in metres.
    EXPECT_EQ(sec.rect_confined_slicing, std::make_pair(0.5, 0.05));
    EXPECT_TRUE(sec.rect_confined_slicing_si);
    EXPECT_TRUE(sec.rect_confined_full_residual);

    mc::FiberSection man = mc::rect_section(0.5, 0.4, {});
    fiber_builders::detail::apply_confinement_rect(man, rect_section_params("manual"), "SI", 30000.0, 0.5, 0.4, 0.004);
    // As with round sections, a manual layout keeps the confined law but gets no slicing mark.
    EXPECT_TRUE(man.confined_conc);
    EXPECT_FALSE(man.rect_confined_slicing);
}

}  // namespace
}  // namespace kelvara::core::fiber_builders
