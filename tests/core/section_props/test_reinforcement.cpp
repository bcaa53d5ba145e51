/*
 * Checks how reinforcement entries become counts, areas and diameters for bars and strands. Counts
 * depend on the section type, the pattern and the optional second ring, and bad numbers count as
 * zero. Sizes come from entered values, from size text or from a catalogue, in a fixed order of
 * precedence, and are returned in inches or metres according to the unit system. Some unreadable
 * sizes throw ValueError while others yield an empty result, so the tests pin down which function
 * does which.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/base/errors.h"
#include "core/catalog/custom_rebar.h"
#include "core/section_props/reinforcement.h"
#include "helpers.h"
#include "support/temp_dir.h"

namespace kelvara::core::section_props {

using catalog::save_custom_rebar;

namespace {

using test::sec;

TEST(BarCount, PatternsOfReinforcedConcrete) {
    struct Case {
        const char* type;
        Map params;
        std::int64_t count;
    };
    // The base case has 12 + 8 = 20 bars in a round section. The two copies below each disable the
    // second ring in a different way: by a zero distance and by its flag.
    const Map ring = {{"pattern", "circle"}, {"num_bars", 12}, {"ring2", true}, {"ring2_dist", 100}, {"ring2_num_bars", 8}};
    Map ring_no_dist = ring;
    ring_no_dist["ring2_dist"] = 0;
    Map ring_off = ring;
    ring_off["ring2"] = false;
    // The rectangular pattern counts 2 * n_x + 2 * max(n_y - 2, 0), so 4 by 5 gives 8 + 6 = 14 and
    // 1 by 1 gives 2. An n_x of 0 is replaced by 3: with n_y = 3 that is 6 + 2 = 8. A manual
    // pattern counts its layout rows and ignores num_bars, even when there are no rows. If
    // num_bars is unreadable, the total is 0 although the second ring alone would add 8.
    const Case cases[] = {
        {"round_concrete", ring, 20},
        {"round_concrete", ring_no_dist, 12},
        {"round_concrete", ring_off, 12},
        {"rect_concrete", ring, 12},  // the second ring is for circular sections only
        {"rect_concrete", {{"pattern", "rect"}, {"n_x", 4}, {"n_y", 5}}, 14},
        {"rect_concrete", {{"pattern", "rect"}, {"n_x", 1}, {"n_y", 1}}, 2},
        {"rect_concrete", {{"pattern", "rect"}, {"n_x", 0}, {"n_y", 3}}, 8},
        {"round_concrete", {{"pattern", "rect"}, {"n_x", 4}, {"n_y", 5}, {"ring2", true}, {"ring2_dist", 50}, {"ring2_num_bars", 6}}, 14},
        {"round_casing", {{"pattern", "rect"}, {"num_bars", 10}, {"ring2", true}, {"ring2_dist", 50}, {"ring2_num_bars", 6}}, 10},
        {"round_concrete", {{"pattern", "manual"}, {"rebar_layout", List{Map{}, Map{}, Map{}, Map{}, Map{}}}, {"num_bars", 40}}, 5},
        {"round_concrete", {{"pattern", "manual"}, {"num_bars", 40}}, 0},
        {"round_concrete", {{"pattern", "Manual"}, {"num_bars", 7}}, 7},  // comparisons are exact
        {"round_concrete", {{"num_bars", "7.9"}}, 7},
        {"round_concrete", {{"num_bars", -3}}, 0},
        {"round_concrete", {{"num_bars", "many"}}, 0},
        {"round_concrete", {{"num_bars", "inf"}}, 0},
        {"round_concrete", {{"num_bars", "abc"}, {"ring2", true}, {"ring2_dist", 100}, {"ring2_num_bars", 8}}, 0},
        {"round_concrete", {{"num_bars", 8}, {"plain_no_rebars", true}}, 0},
        {"round_concrete", {{"pattern", nullptr}, {"num_bars", 8}}, 8},
        {"steel_pipe", {{"num_bars", 8}}, 0},
        {"", {{"num_bars", 8}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(bar_count(sec(c.type, c.params)), c.count) << c.type << " " << repr(Value(c.params));
}

TEST(BarCount, SecondRing) {
    // Numeric text is accepted as a count. An unreadable distance disables the ring, a negative
    // count becomes 0, and a casing gets no second ring.
    EXPECT_EQ(section_props::detail::second_ring_count("round_concrete", {{"ring2", true}, {"ring2_dist", 100}, {"ring2_num_bars", "8"}}), 8);
    EXPECT_EQ(section_props::detail::second_ring_count("round_concrete", {{"ring2", true}, {"ring2_dist", "x"}, {"ring2_num_bars", 8}}), 0);
    EXPECT_EQ(section_props::detail::second_ring_count("round_concrete", {{"ring2", true}, {"ring2_dist", 100}, {"ring2_num_bars", -2}}), 0);
    EXPECT_EQ(section_props::detail::second_ring_count("round_casing", {{"ring2", true}, {"ring2_dist", 100}, {"ring2_num_bars", 8}}), 0);
}

TEST(BarCount, HugeCountsStayWhole) {
    // This count does not fit in 32 bits, so any narrowing on the way to the result would show
    // here.
    EXPECT_EQ(bar_count(sec("round_concrete", {{"num_bars", 1e12}})), 1000000000000LL);
    // 1e300 is beyond the range of a 64-bit integer, where a plain cast is undefined. The test
    // asks only that the result stays large and positive, not for an exact limit.
    EXPECT_GT(bar_count(sec("round_concrete", {{"num_bars", 1e300}})), 1000000000LL);
}

TEST(StrandCount, AutomaticAndManual) {
    List rows16(16, Value(Map{}));
    // The layout rows count only when ps_auto is explicitly false and the list is not empty.
    // Otherwise n_strands decides, as in the next two cases, where an empty list and a missing
    // ps_auto both give 8.
    EXPECT_EQ(strand_count(sec("square_ps", {{"ps_auto", false}, {"strand_layout", rows16}, {"n_strands", 8}})), 16);
    EXPECT_EQ(strand_count(sec("square_ps", {{"ps_auto", false}, {"strand_layout", List{}}, {"n_strands", 8}})), 8);
    EXPECT_EQ(strand_count(sec("square_ps", {{"strand_layout", rows16}, {"n_strands", 8}})), 8);
    EXPECT_EQ(strand_count(sec("round_ps_void", {{"n_strands", "12"}})), 12);
    EXPECT_EQ(strand_count(sec("round_ps", {{"n_strands", "x"}})), 0);
    // A section type without prestressing has no strands, whatever number is stored.
    EXPECT_EQ(strand_count(sec("rect_concrete", {{"n_strands", 8}})), 0);
}

TEST(StrandDiameter, SourcesInOrder) {
    // An entered diameter wins over the area, which here would give a very different size.
    EXPECT_EQ(section_props::detail::strand_dia_base({{"strand_diameter", 0.0127}, {"strand_area", 5.0}}, "SI"), 0.0127);
    // The diameter is that of a circle of equal area: sqrt(4 * A / pi) = 2 * 0.005 = 0.01.
    EXPECT_EQ(section_props::detail::strand_dia_base({{"strand_area", std::numbers::pi * 0.005 * 0.005}}, "SI"), 0.01);
    EXPECT_EQ(section_props::detail::strand_dia_base({{"strand_size", "1/2\" 7-wire A=0.153"}, {"strand_type", "g270"}}, "SI"), 0.0127);
    EXPECT_EQ(section_props::detail::strand_dia_base({{"strand_size", "1/2\" 7-wire A=0.153"}, {"strand_type", "g270"}}, "US"), 0.5);
    // An unreadable diameter ends the search; the usable area is not tried in its place.
    EXPECT_FALSE(section_props::detail::strand_dia_base({{"strand_diameter", "abc"}, {"strand_area", 0.0001}}, "SI"));
    // Size text without a number gives an empty result here, whereas strand_props throws
    // ValueError for the same text.
    EXPECT_FALSE(section_props::detail::strand_dia_base({{"strand_size", "A=."}, {"strand_type", "g270"}}, "US"));
}

TEST(StrandProps, SizeTextToAreaAndDiameter) {
    // The area is read after "A=" and the diameter from the leading fraction, so the two need not
    // describe the same circle.
    EXPECT_EQ(strand_props("1/2\" 7-wire A=0.153", "US", "g270"), std::make_pair(0.153, 0.5));
    EXPECT_EQ(strand_props("1/2\" 7-wire A=0.153", "SI", "g270"), std::make_pair(9.870948e-05, 0.0127));
    // Without a leading size the diameter follows from the area: sqrt(4 * 0.153 / pi) = 0.4414.
    EXPECT_EQ(strand_props("A=0.153", "US", "g270"), std::make_pair(0.153, 0.4413679308065776));
    EXPECT_THROW(strand_props("A=.", "US", "g270"), ValueError);
}

TEST(StrandProps, InchSizes) {
    // A hyphen joins whole inches and a fraction, so "1-1/4" is 1 + 0.25. Outer blanks and the
    // inch mark are dropped. Signs, exponents, a zero denominator and a blank as separator give 0,
    // but "1-x" keeps its whole part.
    const std::pair<const char*, double> cases[] = {
        {"1/2", 0.5},   {"1-1/4", 1.25}, {"0.6", 0.6}, {"5/8", 0.625}, {"3/8\"", 0.375}, {"  1-1/8\"  ", 1.125},
        {"", 0.0},      {"1/0", 0.0},    {"-0.5", 0.0}, {"1e-3", 0.0}, {"1-x", 1.0},      {"1 1/8", 0.0},
    };
    for (const auto& [text, inches] : cases) EXPECT_EQ(section_props::detail::parse_frac(text), inches) << text;
}

TEST(BarSize, CatalogueAndEnteredValues) {
    // An empty map gets the default bar, with an area of 0.79 and a diameter of 1.0 in inch units.
    EXPECT_EQ(bar_area_base({}, "US"), 0.79);
    EXPECT_EQ(bar_area_base({}, "SI"), 0.79 * 0.00064516);
    EXPECT_EQ(bar_dia_base({}, "US"), 1.0);
    EXPECT_EQ(bar_dia_base({}, "SI"), 0.0254);
    // A "custom" bar whose area follows from its diameter ignores the stored area.
    EXPECT_EQ(bar_area_base({{"bar_size", "custom"}, {"bar_area_manual", false}, {"bar_dia", 25}, {"bar_area", 400}}, "SI"),
              0.0004908738521234052);
    // Without the bar_area_manual flag a positive stored area takes precedence over the one from
    // the diameter.
    EXPECT_EQ(bar_area_base({{"bar_size", "custom"}, {"bar_area", 500}, {"bar_dia", 25}}, "SI"), 500 * 1e-6);
    // A stored area of 0 counts as not entered, and the diameter is used before the named size: pi
    // / 4 * 0.025^2 = 0.00049087.
    EXPECT_EQ(bar_area_base({{"bar_size", "US Std. #8"}, {"bar_area", 0}, {"bar_dia", 25}}, "SI"), 0.0004908738521234052);
    EXPECT_EQ(bar_area_base({{"bar_size", "custom"}}, "US"), 0.79);
    EXPECT_EQ(bar_area_base({{"bar_size", ""}}, "US"), 0.79);
    // Unreadable text is an error here and does not fall back to the default bar.
    EXPECT_THROW(bar_area_base({{"bar_area", "abc"}}, "US"), ValueError);
}

TEST(BarSize, CustomCatalogueBarWins) {
    // The directory is declared before the variable that points to it, so it is destroyed after
    // the variable has been restored.
    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv env("KELVARA_SETTINGS_DIR", dir.path().c_str());
    save_custom_rebar({Value(Map{{"name", "Hollow 32"}, {"od_in", 0.0}, {"id_in", 0.0}, {"area_in2", 0.79}, {"area_manual", true}})});
    // The blanks around the name must be trimmed for the match, and the stored area and diameter
    // must both lose to the catalogue entry.
    const Map p = {{"bar_size", " Hollow 32 "}, {"bar_area", 1000}, {"bar_dia", 50}};
    EXPECT_EQ(bar_area_base(p, "US"), 0.79);
    // The entry has zero diameters, so one is derived from its area: sqrt(4 * 0.79 / pi) =
    // 1.00293.
    EXPECT_NEAR(bar_dia_base(p, "US"), 1.0029253, 1e-7);
    EXPECT_THROW(bar_area_base({{"bar_size", "hollow 32"}}, "US"), ValueError);  // names are case-sensitive
}

}  // namespace
}  // namespace kelvara::core::section_props
