// The automatic bar layout: rings and grids of bar positions, their limits
// and the bar diameters they use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <optional>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "core/sections/bar_layout.h"
#include "support/temp_dir.h"

namespace kelvara::core::sections::bar_layout {

using catalog::save_custom_rebar;

namespace {

// A round shaft of the worked example: 36 in, cover 3 in, #8 bars, #4 ties.
Map round36(Map extra = {}) {
    // With these values the ring radius is half the diameter less cover, tie and half a bar: 18 -
    // (3 + 0.5 + 0.5) = 14 in. Most radii expected below are variations of this sum, so a change
    // here moves many expected numbers.
    Map p = {{"diameter", 36.0},  {"cover", 3.0},  {"bar_size", "US Std. #8"}, {"tr_bar_size", "US Std. #4"},
             {"n_trans", 1},      {"num_bars", 8}, {"bundle", "single"},       {"pattern", "circle"}};
    // An extra entry replaces the value of the same key or adds a new one. It cannot remove a key,
    // so the tests that need a key to be absent erase it themselves.
    for (const auto& [k, v] : extra) p.set(k, v);
    return p;
}

// Only ValueError is turned into text; any other exception leaves the helper and fails the test.
// The closing text matches no expected message, so a call that wrongly succeeds shows up as a
// mismatch.
std::string message_of(std::string_view type, const Map& p, std::string_view units = "US") {
    try {
        auto_bar_positions(type, p, units);
    } catch (const ValueError& e) {
        return e.message();
    }
    return "(no error)";
}

TEST(AutoBarPositions, NoLayoutCases) {
    // The manual pattern and the plain switch each empty the layout on their own, although
    // num_bars still asks for 8 bars.
    for (const char* type : {"round_concrete", "round_casing", "round_casing_core", "rect_concrete"}) {
        EXPECT_TRUE(auto_bar_positions(type, round36({{"pattern", "manual"}}), "US").empty()) << type;
        EXPECT_TRUE(auto_bar_positions(type, round36({{"plain_no_rebars", true}}), "US").empty()) << type;
    }
    // Types without an automatic layout, the empty type name included, give an empty list and no
    // error, even with a full set of ring values.
    for (const char* type : {"steel_pipe", "round_ps", "elastic", ""})
        EXPECT_TRUE(auto_bar_positions(type, round36(), "US").empty()) << type;
    // The pattern is compared with its exact case: "Manual" does not count as manual, so the ring
    // of 8 bars is still laid out.
    EXPECT_EQ(auto_bar_positions("round_concrete", round36({{"pattern", "Manual"}}), "US").size(), 8u);
}

TEST(AutoBarPositions, WorkedRingExampleUs) {
    const auto r = auto_bar_positions("round_concrete", round36(), "US");
    // Bars start on the positive x axis and go round by 45 degrees, so bar 1 has 14 * cos 45 =
    // 9.8995 for both coordinates. The comparison is exact: the third x is the rounding residue of
    // a cosine at 90 degrees, not 0.0, and rearranging the arithmetic can change these last
    // digits.
    const std::vector<BarPosition> expected = {
        {14.0, 0.0},
        {9.899494936611665, 9.899494936611664},
        {8.572527594031472e-16, 14.0},
        {-9.899494936611664, 9.899494936611665},
    };
    ASSERT_EQ(r.size(), 8u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r[i], expected[i]) << i;
    // The second half of the ring is checked with a tolerance instead: index 5 lies at 225
    // degrees, index 6 at 270 and index 7 at 315.
    EXPECT_NEAR(r[5].first, -9.899495, 1e-6);
    EXPECT_NEAR(r[6].second, -14.0, 1e-12);
    EXPECT_NEAR(r[7].first, 9.899495, 1e-6);

    // The two bars of a pair stay on the ring of 14 in, half a bar diameter of arc to each side of
    // the single position. That is an angle of 0.5 / 14 rad, which gives y = 14 * sin(0.0357) =
    // 0.49989.
    const auto b2 = auto_bar_positions("round_concrete", round36({{"bundle", "b2"}}), "US");
    ASSERT_EQ(b2.size(), 16u);
    EXPECT_EQ(b2[0], (BarPosition{13.99107237757141, -0.49989371426164675}));
    EXPECT_EQ(b2[1], (BarPosition{13.99107237757141, 0.49989371426164675}));
    // The third bar of a bundle lies inward on the same ray, by the height of a triangle of side 1
    // in: 14 - 0.86603 = 13.13397. The list runs bundle by bundle, so index 3 is already the first
    // bar at the 45 degree position.
    const auto b3 = auto_bar_positions("round_concrete", round36({{"bundle", "b3"}}), "US");
    ASSERT_EQ(b3.size(), 24u);
    EXPECT_EQ(b3[2], (BarPosition{13.13397459621556, 0.0}));
    EXPECT_EQ(b3[3], (BarPosition{10.246660389479477, 9.539703919025595}));
}

TEST(AutoBarPositions, WorkedGridExampleSi) {
    const Map p = {{"width", 600},     {"depth", 800},  {"cover", 50},     {"bar_size", "US Std. #8"},
                   {"tr_bar_size", "US Std. #4"},      {"n_trans", 2},  {"n_x", 3},     {"n_y", 4},
                   {"pattern", "rect"}};
    // The inset is 50 + 12.7 + 12.7 = 75.4 mm, so x = 300 - 75.4 and y = 400 - 75.4. The inner
    // rows lie 649.2 / 3 = 216.4 mm apart, at about -108.2 and 108.2. The odd last digits are
    // rounding from the calculation, and the test compares them exactly.
    const double x = 224.59999999999997, y = 324.6, ym = 108.19999999999999, yp = 108.20000000000002;
    // Rows run from bottom to top and each row from left to right. Inner rows hold only their two
    // end bars, which makes 2 * 3 + 2 * 2 = 10 positions.
    const std::vector<BarPosition> expected = {{-x, -y}, {0.0, -y}, {x, -y}, {-x, -ym}, {x, -ym},
                                          {-x, yp}, {x, yp},   {-x, y}, {0.0, y},  {x, y}};
    EXPECT_EQ(auto_bar_positions("rect_concrete", p, "SI"), expected);
}

TEST(AutoBarPositions, GridShapes) {
    // There is no n_trans here, so no tie is deducted: the inset is 2 + 0.5 = 2.5 in and the
    // single bars reach x = 6.5 and y = 5.5.
    Map p = {{"width", 18.0}, {"depth", 16.0}, {"cover", 2.0}, {"bar_size", "US Std. #8"}, {"pattern", "rect"}};
    // Each call changes its own copy of the base map, so no case sees the extra values of an
    // earlier one.
    auto with = [&p](Map extra) {
        Map q = p;
        for (const auto& [k, v] : extra) q.set(k, v);
        return auto_bar_positions("rect_concrete", q, "US");
    };
    // Defaults 3 x 3 for missing, zero or empty counts.
    EXPECT_EQ(with({}).size(), 8u);
    // Zero and the empty text both fall back to 3, so this is again the outline of a 3 by 3 grid:
    // 3 + 2 + 3 = 8 bars.
    EXPECT_EQ(with({{"n_x", 0}, {"n_y", ""}}).size(), 8u);
    EXPECT_EQ(with({{"n_x", 3}, {"n_y", 4}}).size(), 10u);
    // One row lies at mid-height, and its bars divide the width of 13 in into three equal steps of
    // 13/3 from -6.5.
    EXPECT_EQ(with({{"n_x", 4}, {"n_y", 1}}), (std::vector<BarPosition>{{-6.5, 0.0}, {-6.5 + 13.0 / 3, 0.0},
                                                                   {-6.5 + 26.0 / 3, 0.0}, {6.5, 0.0}}));
    EXPECT_EQ(with({{"n_x", 2}, {"n_y", 2}}), (std::vector<BarPosition>{{-6.5, -5.5}, {6.5, -5.5}, {-6.5, 5.5}, {6.5, 5.5}}));
    // With one column, both ends of an inner row fall on x = 0, so the middle position is listed
    // twice. The count is then 1 + 2 + 1 = 4.
    EXPECT_EQ(with({{"n_x", 1}, {"n_y", 3}}),
              (std::vector<BarPosition>{{0.0, -5.5}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 5.5}}));
    // A negative count does not fall back to 3 as zero does. It acts as a count of one, which
    // leaves a single bar in the centre.
    EXPECT_EQ(with({{"n_x", -2}, {"n_y", 1}}), (std::vector<BarPosition>{{0.0, 0.0}}));
    // The first and the last row give one bar each and the 149 rows between give two: 1 + 149 * 2
    // + 1 = 300.
    EXPECT_EQ(with({{"n_x", 1}, {"n_y", 151}}).size(), 300u);  // exactly at the limit
    // No size test: a section narrower than twice the inset still gives positions.
    const auto narrow = with({{"width", 2.0}, {"n_x", 2}, {"n_y", 2}});
    // Half the width less the inset is 1 - 2.5 = -1.5, so the x values run from 1.5 down to -1.5
    // and the first bar of a row is the right one.
    EXPECT_EQ(narrow, (std::vector<BarPosition>{{1.5, -5.5}, {-1.5, -5.5}, {1.5, 5.5}, {-1.5, 5.5}}));
    // Three-bar bundles: a triangle of side d around each centre, apex up.
    const auto b3 = with({{"n_x", 2}, {"n_y", 2}, {"bundle", "b3"}});
    ASSERT_EQ(b3.size(), 12u);
    // The base of the corner triangle has its middle at (-5.5, -4.634). Compared with the single
    // bar at (-6.5, -5.5) it moves in by one bar diameter across and by the triangle height of
    // 0.866 up; the apex lies another 0.866 higher.
    EXPECT_EQ(b3[0], (BarPosition{-6.0, -4.633974596215562}));
    EXPECT_EQ(b3[1], (BarPosition{-5.0, -4.633974596215562}));
    EXPECT_EQ(b3[2], (BarPosition{-5.5, -3.767949192431123}));
    const auto b2 = with({{"n_x", 2}, {"n_y", 2}, {"bundle", "b2"}});
    // A pair in the grid lies side by side along x. Its middle moves in from -6.5 to -5.5, while y
    // stays that of a single bar.
    EXPECT_EQ(b2[0], (BarPosition{-6.0, -5.5}));
    EXPECT_EQ(b2[1], (BarPosition{-5.0, -5.5}));
}

TEST(AutoBarPositions, RingRadiusOfEachType) {
    // Casings never deduct the tie; the open types do whenever n_trans is above 0.
    const Map cased = round36({{"casing_wall", 0.5}, {"num_bars", 4}});
    EXPECT_EQ(auto_bar_positions("round_casing", cased, "US")[0], (BarPosition{14.0, 0.0}));
    EXPECT_EQ(auto_bar_positions("round_casing_core", cased, "US")[0], (BarPosition{14.0, 0.0}));
    EXPECT_EQ(auto_bar_positions("round_concrete", cased, "US")[0], (BarPosition{14.0, 0.0}));
    // The radius shows whether a tie was deducted: 18 - 3 - 0.5 = 14.5 without one and 14.0 with
    // one.
    struct Tie {
        Value n_trans;
        double radius;
    };
    // Numbers lose their fraction first, so 0.5 counts as 0 and 1.5 as 1. Text must hold a whole
    // number, spaces around it allowed, so "2.5" counts as no ties. Unreadable values also mean no
    // ties here, whereas an unreadable num_bars is an error.
    for (const auto& t : std::vector<Tie>{{0, 14.5}, {Value(), 14.5}, {"2.5", 14.5}, {"abc", 14.5}, {0.5, 14.5},
                                          {List{1}, 14.5}, {" 2 ", 14.0}, {1.5, 14.0}, {true, 14.0}})
        EXPECT_EQ(auto_bar_positions("round_concrete", round36({{"n_trans", t.n_trans}}), "US")[0].first, t.radius)
            << repr(t.n_trans);
    // A rectangle with the ring pattern: the ring inscribed in it.
    const Map rect = {{"width", 18.0}, {"depth", 16.0}, {"cover", 2.0}, {"bar_size", "US Std. #8"},
                      {"n_trans", 1},  {"num_bars", 6}, {"pattern", "circle"}};
    // The shorter side sets the ring: 16 / 2 - (2 + 0.5 + 0.5) = 5 in. The map names no transverse
    // bar, yet a tie of 0.5 in is still deducted because n_trans is 1.
    const auto r = auto_bar_positions("rect_concrete", rect, "US");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0], (BarPosition{5.0, 0.0}));
}

TEST(AutoBarPositions, RingCounts) {
    struct Case {
        Value num_bars;
        std::size_t count;
    };
    // Unlike the grid counts, a missing or zero num_bars has no fallback and gives no bars.
    // Fractions are cut, so 7.9 gives 7 bars, and 300 is the largest count allowed.
    for (const auto& c : std::vector<Case>{{Value(), 0}, {0, 0}, {-3, 0}, {7.9, 7}, {"5", 5}, {300, 300}}) {
        Map p = round36();
        // A none in the table stands for a map without the key, because round36 has already put in
        // a num_bars of 8.
        if (c.num_bars.is_none())
            p.erase("num_bars");
        else
            p.set("num_bars", c.num_bars);
        EXPECT_EQ(auto_bar_positions("round_concrete", p, "US").size(), c.count) << repr(c.num_bars);
    }
    EXPECT_TRUE(auto_bar_positions("round_concrete", round36({{"diameter", 8.0}}), "US").empty());  // R <= 0
}

TEST(AutoBarPositions, Errors) {
    struct Case {
        const char* type;
        Map p;
        std::string message;
    };
    // The cases also fix the order of the checks: bar diameter, then counts with n_x before n_y,
    // then the limit, then the ring size. A count is printed in full up to 1000000000 and
    // described in words above that. An integer with 401 digits does not fit a double and is
    // reported as not a number. For grids the outline is counted: 100 by 100 gives 2 * 100 + 2 *
    // 98 = 396.
    const std::vector<Case> cases = {
        {"round_concrete", round36({{"num_bars", 301}}),
         "The automatic bar layout has 301 bar positions; at most 300 are allowed."},
        {"round_concrete", round36({{"num_bars", 1000000000}}),
         "The automatic bar layout has 1000000000 bar positions; at most 300 are allowed."},
        {"round_concrete", round36({{"num_bars", 1000000001}}),
         "The automatic bar layout has more than 10^9 bar positions; at most 300 are allowed."},
        // The limit comes before the size test of the ring.
        {"round_concrete", round36({{"num_bars", 1e12}, {"diameter", 1.0}}),
         "The automatic bar layout has more than 10^9 bar positions; at most 300 are allowed."},
        {"round_concrete", round36({{"num_bars", "1e12"}}),
         "The automatic bar layout has more than 10^9 bar positions; at most 300 are allowed."},
        {"round_concrete", round36({{"num_bars", 1e300}}),
         "The automatic bar layout has more than 10^9 bar positions; at most 300 are allowed."},
        {"round_concrete", round36({{"num_bars", "abc"}}), "num_bars is not a number: 'abc'"},
        {"round_concrete", round36({{"num_bars", "inf"}}), "num_bars is not a finite number: 'inf'"},
        {"round_concrete", round36({{"num_bars", -std::numeric_limits<double>::infinity()}}), "num_bars is not a finite number: -inf"},
        {"round_concrete", round36({{"num_bars", List{1}}}), "num_bars is not a number: [1]"},
        {"round_concrete", round36({{"num_bars", BigInt{"1" + std::string(400, '0')}}}),
         "num_bars is not a number: 1" + std::string(400, '0')},
        {"rect_concrete", round36({{"pattern", "rect"}, {"n_x", "x"}, {"n_y", "y"}}), "n_x is not a number: 'x'"},
        {"rect_concrete", round36({{"pattern", "rect"}, {"n_y", "nan"}}), "n_y is not a finite number: 'nan'"},
        {"rect_concrete", round36({{"pattern", "rect"}, {"n_x", 100}, {"n_y", 100}}),
         "The automatic bar layout has 396 bar positions; at most 300 are allowed."},
        {"rect_concrete", round36({{"pattern", "rect"}, {"n_x", 1}, {"n_y", 152}}),
         "The automatic bar layout has 302 bar positions; at most 300 are allowed."},
        // The bar diameter fails first.
        {"round_concrete", round36({{"bar_size", "custom"}, {"bar_dia", "thick"}, {"num_bars", "abc"}}),
         "bar_dia is not a number: 'thick'"},
        {"round_concrete", round36({{"bar_size", "custom"}, {"bar_dia", List{2}}}), "bar_dia is not a number: [2]"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of(c.type, c.p), c.message) << c.message;
}

TEST(AutoBarPositions, BarDiameterSources) {
    // A catalogue bar keeps its catalogue diameter whatever bar_dia holds.
    const auto cat = auto_bar_positions("round_concrete", round36({{"bar_dia", 3.0}}), "US");
    EXPECT_EQ(cat[0], (BarPosition{14.0, 0.0}));
    // The custom entry places bars by bar_dia: 2 in gives a radius of 13.5.
    const auto custom = auto_bar_positions("round_concrete", round36({{"bar_size", "custom"}, {"bar_dia", 2.0}}), "US");
    // The whole diameter of 2 in enters as half, like any bar: 18 - (3 + 0.5 + 1) = 13.5.
    EXPECT_EQ(custom[0], (BarPosition{13.5, 0.0}));
    // Custom without a diameter: 1.0 in.
    EXPECT_EQ(auto_bar_positions("round_concrete", round36({{"bar_size", "custom"}}), "US")[0], (BarPosition{14.0, 0.0}));
    // No bar size at all: the default #8.
    Map none = round36();
    none.erase("bar_size");
    EXPECT_EQ(auto_bar_positions("round_concrete", none, "US")[0], (BarPosition{14.0, 0.0}));
    // SI: bar_dia in millimetres.
    const Map si = {{"diameter", 900}, {"cover", 50}, {"bar_size", "custom"}, {"bar_dia", 30}, {"num_bars", 4}};
    // Without n_trans no tie is deducted, so the radius is 450 - (50 + 15) = 385 mm. The expected
    // value is written out in metres and then scaled, because the comparison is exact and a plain
    // 385.0 might differ in the last digit.
    EXPECT_EQ(auto_bar_positions("round_concrete", si, "SI")[0].first, ((0.9 / 2.0) - (0.05 + 0.03 / 2.0)) * 1000.0);
}

// Gives each test its own custom rebar catalogue in a temporary settings folder, so the tests
// neither read nor change the catalogue of the user who runs them.
class CustomBars : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must be redirected before the catalogue is saved, or the bars would be
        // written to whatever settings folder is in force.
        settings_.emplace("KELVARA_SETTINGS_DIR", dir_.str().c_str());
        save_custom_rebar(List{
            Map{{"name", "Hollow 40"}, {"od_in", 1.5}, {"id_in", 0.5}, {"area_in2", 1.6}, {"area_manual", true}},
            Map{{"name", "Area only"}, {"od_in", 0.0}, {"id_in", 0.0}, {"area_in2", 1.0}, {"area_manual", true}},
        });
    }
    // The redirection ends while the temporary folder still exists, so the variable does not point
    // to a folder that is already gone.
    void TearDown() override { settings_.reset(); }
    kelvara::testing::TempDir dir_;
    // Optional, because the variable is set in SetUp and not when the fixture is built. It is
    // declared after dir_ and so is destroyed before it.
    std::optional<kelvara::testing::ScopedEnv> settings_;
};

TEST_F(CustomBars, DiameterFromTheCustomCatalogue) {
    // Outer diameter 1.5 in: the ring radius is 18 - (3.5 + 0.75).
    const auto od = auto_bar_positions("round_concrete", round36({{"bar_size", " Hollow 40 "}, {"bar_dia", 3.0}}), "US");
    // Spaces around the bar name are ignored, and bar_dia has no say for a named bar: its 3.0
    // would have given 18 - (3.5 + 1.5) = 13.
    EXPECT_EQ(od[0], (BarPosition{13.75, 0.0}));
    // Without an outer diameter, the circle of its area.
    const auto area = auto_bar_positions("round_concrete", round36({{"bar_size", "Area only"}}), "US");
    // An area of 1.0 in2 gives a diameter of sqrt(4 / pi) = 1.128 in, so the radius is about
    // 13.936 in.
    EXPECT_EQ(area[0].first, 18.0 - (3.5 + std::sqrt(4.0 * 1.0 / M_PI) / 2.0));
    // SI: inches to metres and back to millimetres.
    const Map si = {{"diameter", 900}, {"cover", 50}, {"bar_size", "Hollow 40"}, {"num_bars", 4}};
    EXPECT_EQ(auto_bar_positions("round_concrete", si, "SI")[0].first,
              ((0.9 / 2.0) - (0.05 + (1.5 * 0.0254) / 2.0)) * 1000.0);
}

TEST_F(CustomBars, MissingCustomBarFails) {
    // A name that is neither a standard bar nor the custom entry is looked up in the custom
    // catalogue, and failing to find it is an error, not a fallback to #8.
    EXPECT_EQ(message_of("round_concrete", round36({{"bar_size", "Ghost"}})),
              "Custom rebar 'Ghost' was not found in the custom rebar catalogue (the catalogue is missing or "
              "damaged, or the bar name was deleted).");
    // A missing transverse bar fails the same way when ties are deducted.
    EXPECT_THROW(auto_bar_positions("round_concrete", round36({{"tr_bar_size", "Ghost"}}), "US"), ValueError);
    // A casing deducts no tie, so its transverse bar name plays no part and a missing one does no
    // harm.
    EXPECT_NO_THROW(auto_bar_positions("round_casing", round36({{"tr_bar_size", "Ghost"}}), "US"));
}

TEST(Lin, EvenSpacing) {
    // A count of one or less gives the single value 0.0, the middle of this range. The grid
    // depends on this for one row or one column.
    EXPECT_EQ(lin_values(-3.0, 3.0, 1), std::vector<double>{0.0});
    EXPECT_EQ(lin_values(-3.0, 3.0, 0), std::vector<double>{0.0});
    EXPECT_EQ(lin_values(-3.0, 3.0, 3), (std::vector<double>{-3.0, 0.0, 3.0}));
    // Both ends are included, so four values have three steps of 2/3 between them, and the last
    // one must be exactly the upper end.
    EXPECT_EQ(lin_values(-1.0, 1.0, 4), (std::vector<double>{-1.0, -1.0 + 2.0 / 3, -1.0 + 4.0 / 3, 1.0}));
}

}  // namespace
}  // namespace kelvara::core::sections::bar_layout
