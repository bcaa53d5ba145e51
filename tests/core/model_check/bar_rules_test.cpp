/*
 * Checks two geometric rules on concrete pile sections: hand-placed bars that touch or cross the
 * concrete face, and bars evenly spaced on a circle that run into each other. Small helpers build
 * a section from a parameter map, make_project wraps it in a project with a unit system, and the
 * rule returns one row per offending section with its ordinal, a bar count and the governing
 * distance. Tables of named cases compare whole row lists, so an empty list means the section is
 * accepted or lies outside the rule.
 */
#include "core/model_check/bar_rules.h"

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/catalog/custom_rebar.h"
#include "project_fixtures.h"
#include "support/temp_dir.h"

namespace kelvara::core::model_check {

using catalog::save_custom_rebar;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand outside the unnamed
// namespace below; inside it, a failed comparison would no longer print through it.
void PrintTo(const BarAtFace& r, std::ostream* os) {
    *os << "(" << r.ordinal << ", " << r.bar_count << ", " << r.min_cover << ")";
}
void PrintTo(const OverlappingBars& r, std::ostream* os) {
    *os << "(" << r.ordinal << ", " << r.bar_count << ", " << r.clear_spacing << ")";
}

namespace {

using model_check::testkit::make_project;
using model_check::testkit::pile_section;

// The diameter is a Value, not a double, so a case can pass unreadable text. The bar_size key is
// left out when no size is given, which keeps a row without a size distinct from one with a blank
// size.
Value bar(double x, double y, Value dia, std::optional<Value> size = std::nullopt) {
    Map row{{"x", x}, {"y", y}, {"diameter", std::move(dia)}};
    if (size) row.set("bar_size", *size);
    return Value(std::move(row));
}

// Takes the outline by value, so constants such as round600 can be reused by many cases without
// picking up a pattern or a bar table.
Map manual(Map outline, List rows) {
    outline.set("pattern", "manual");
    outline.set("rebar_layout", Value(std::move(rows)));
    return outline;
}

// Cover is the distance from the bar centre to the face less half the bar diameter. A zero or
// negative cover is reported, and the row carries the smallest cover of the section with the
// number of bars at or past the face.
TEST(ManualBarsAtFace, RoundAndRectangularCovers) {
    struct Case {
        const char* name;
        Section sec;
        std::string units;
        std::vector<BarAtFace> want;
    };
    const Map round600{{"diameter", 600}};
    const Map rect{{"width", 400}, {"depth", 600}};
    // Round 600: x = 287.5 with a 25 mm bar gives 300 - 287.5 - 12.5 = 0, while x = 287.4 leaves
    // 0.1 and passes. On the 400 wide rectangle x = 195 gives -5 and x = -200 gives -10, hence two
    // bars and -10. An enabled offset of 20 moves y = 280 to 300, so the cover is -10 rather than
    // +10. A bar_dia of 40 gives 300 - 285 - 20 = -5, whereas a #8 bar there would still have 2.3
    // mm and go unreported.
    const Case cases[] = {
        {"round bar on the face", pile_section("round_concrete", manual(round600, {bar(287.5, 0, 25)})), "SI",
         {{1, 1, 0.0}}},
        {"round bar inside", pile_section("round_concrete", manual(round600, {bar(270, 0, 25)})), "SI", {}},
        {"rectangle, bar on the side face", pile_section("rect_concrete", manual(rect, {bar(190, 0, 20)})), "SI",
         {{1, 1, 0.0}}},
        {"two bars beyond the face, the smaller cover", 
         pile_section("rect_concrete", manual(rect, {bar(195, 0, 20), bar(0, 0, 20), bar(-200, 0, 20)})), "SI",
         {{1, 2, -10.0}}},
        {"cover beyond the tolerance", pile_section("round_concrete", manual(round600, {bar(287.4, 0, 25)})), "SI", {}},
        {"offset moves bars along y",
         pile_section("rect_concrete", manual(Map{{"width", 400}, {"depth", 600}, {"offset_enabled", true}, {"offset", 20}},
                                       {bar(0, 280, 20)})),
         "SI", {{1, 1, -10.0}}},
        {"offset ignored while not enabled",
         pile_section("rect_concrete", manual(Map{{"width", 400}, {"depth", 600}, {"offset", 20}}, {bar(0, 280, 20)})), "SI",
         {}},
        {"row without a diameter takes US Std. #8 in mm",
         pile_section("round_concrete", manual(round600, {bar(290, 0, 0)})), "SI", {{1, 1, (300.0 - 290.0) - 12.7}}},
        {"row catalogue size in inches (US)",
         pile_section("round_concrete", manual(Map{{"diameter", 24}}, {bar(12, 0, 0, Value("US Std. #8"))})), "US",
         {{1, 1, -0.5}}},
        {"section bar_dia before the section size",
         pile_section("round_concrete", manual(Map{{"diameter", 600}, {"bar_dia", "40"}}, {bar(285, 0, 0)})), "SI",
         {{1, 1, -5.0}}},
        {"unknown row size is skipped, the other bar reports",
         pile_section("round_concrete", manual(round600, {bar(299, 0, 0, Value("No Such Bar")), bar(290, 0, 25)})), "SI",
         {{1, 1, -2.5}}},
        {"unreadable row is skipped", pile_section("round_concrete", manual(round600, {bar(299, 0, "thick"), Value(7)})),
         "SI", {}},
        {"circle pattern is not this rule",
         pile_section("round_concrete", Map{{"diameter", 600}, {"rebar_layout", List{bar(299, 0, 25)}}}), "SI", {}},
        {"empty table", pile_section("round_concrete", manual(round600, {})), "SI", {}},
        {"other types", pile_section("round_casing", manual(round600, {bar(299, 0, 25)})), "SI", {}},
        {"no outline", pile_section("round_concrete", manual(Map{{"diameter", 0}}, {bar(299, 0, 25)})), "SI", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model_check::detail::manual_bars_at_concrete_face(make_project({c.sec}, c.units)), c.want) << c.name;
}

TEST(ManualBarsAtFace, TinyCoversAgainstTheScaledTolerance) {
    // Touching within 1e-10 of the scale: a 600 mm section tolerates 6e-08 mm.
    auto cover_of = [](double D, double x, double d, const char* units) {
        // The bar lies on the x axis, so the cover is D/2 - x - d/2 and the tests can set it
        // through x alone.
        const auto rows = model_check::detail::manual_bars_at_concrete_face(
            make_project({pile_section("round_concrete", manual(Map{{"diameter", D}}, {bar(x, 0, d)}))}, units));
        return rows.size();
    };
    // The last term is the cover itself: 300 is the section radius and 12.5 the bar radius. 1e-9
    // and 3e-8 lie under the 6e-08 limit, 1e-7 lies above it.
    EXPECT_EQ(cover_of(600, 300.0 - 12.5 - 1e-9, 25, "SI"), 1u);
    EXPECT_EQ(cover_of(600, 300.0 - 12.5 - 3e-8, 25, "SI"), 1u);
    EXPECT_EQ(cover_of(600, 300.0 - 12.5 - 1e-7, 25, "SI"), 0u);
    // Below one unit the tolerance is 1e-10.
    EXPECT_EQ(cover_of(0.8, 0.35 - 5e-11, 0.1, "US"), 1u);
    EXPECT_EQ(cover_of(0.8, 0.35 - 1e-9, 0.1, "US"), 0u);
}

// An outline that cannot be read raises, unlike an unreadable bar row, which is skipped. Text that
// is no number gives ValueError and a list in place of a number gives TypeError.
TEST(ManualBarsAtFace, UnreadableOutlineRaises) {
    EXPECT_THROW(model_check::detail::manual_bars_at_concrete_face(
                     make_project({pile_section("round_concrete", manual(Map{{"diameter", "wide"}}, {bar(0, 0, 25)}))})),
                 ValueError);
    EXPECT_THROW(model_check::detail::manual_bars_at_concrete_face(make_project({pile_section(
                     "rect_concrete", manual(Map{{"width", 400}, {"depth", 600}, {"offset_enabled", 1},
                                                 {"offset", List{Value(1)}}},
                                             {bar(0, 0, 25)}))})),
                 TypeError);
}

TEST(CircleBarsOverlap, ClearSpacingAlongTheChord) {
    const auto round = [](Map extra) {
        // With no transverse bar the ring radius is 300 - 75 - 12.7 = 212.3 mm, the base for the
        // spacings in the table. Entries of extra are set afterwards and replace these defaults.
        Map p{{"diameter", 600}, {"cover", 75}, {"bar_size", "US Std. #8"}, {"n_trans", 0}};
        for (const auto& [k, v] : extra) p.set(k, v);
        return pile_section("round_concrete", p);
    };
    struct Case {
        const char* name;
        Section sec;
        std::vector<OverlappingBars> want;
    };
    // Clear spacing is 2 R sin(pi/n) - d. With R = 212.3 mm, 52 bars leave +0.24 mm and 53 bars
    // -0.246 mm. A 16 mm transverse bar cuts R to 196.3 mm, so 50 bars drop from +1.26 to -0.748
    // mm. The count "53.9" is cut to 53, not rounded to 54. A file diameter of 0 wins over the #6
    // ties, which would otherwise make 50 bars overlap.
    const Case cases[] = {
        {"52 bars fit", round({{"num_bars", 52}}), {}},
        {"53 bars overlap", round({{"num_bars", 53}}), {{1, 53, -0.24642939632891353}}},
        {"count as numeric text", round({{"num_bars", "53.9"}}), {{1, 53, -0.24642939632891353}}},
        {"one bar", round({{"num_bars", 1}}), {}},
        {"bundles are outside the rule", round({{"num_bars", 53}, {"bundle", "2"}}), {}},
        {"blank bundle reads as single", round({{"num_bars", 53}, {"bundle", ""}}), {{1, 53, -0.24642939632891353}}},
        {"plain concrete", round({{"num_bars", 53}, {"plain_no_rebars", true}}), {}},
        {"unknown bar size", round({{"num_bars", 53}, {"bar_size", "No Such Bar"}}), {}},
        {"unreadable count", round({{"num_bars", "many"}}), {}},
        {"infinite count", round({{"num_bars", "inf"}}), {}},
        {"manual pattern", round({{"num_bars", 53}, {"pattern", "manual"}}), {}},
        {"50 bars fit without a transverse bar", round({{"num_bars", 50}}), {}},
        {"a file transverse diameter insets the ring",
         round({{"num_bars", 50}, {"tr_dia_file", 16}}), {{1, 50, -0.7484420327915665}}},
        {"a file diameter of zero still overrides the tie count",
         round({{"num_bars", 50}, {"tr_dia_file", 0}, {"n_trans", 8}, {"tr_bar_size", "US Std. #6"}}), {}},
        {"fractional transverse count is unreadable", round({{"num_bars", 53}, {"n_trans", "2.5"}}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(model_check::detail::circle_bars_overlapping(make_project({c.sec})), c.want) << c.name;
}

TEST(CircleBarsOverlap, TransverseBarInsetsTheRingUnlessARectangleIsConfined) {
    // 400 x 400 rectangle, cover 40, #8 bars, #4 ties: without the tie the
    // ring radius is 0.1473 m, with it 0.1346 m. 36 bars fit the larger ring
    // (s = +0.228 mm) and not the smaller one.
    Map p{{"width", 400}, {"depth", 400}, {"cover", 40}, {"bar_size", "US Std. #8"}, {"num_bars", 36},
          {"n_trans", 4}, {"tr_bar_size", "US Std. #4"}};
    const auto unconfined = model_check::detail::circle_bars_overlapping(make_project({pile_section("rect_concrete", p)}));
    // Only the confined flag changes between the two runs, so the different result comes from the
    // tie inset alone: at a ring radius of 134.6 mm the 36 bars overlap by about 1.94 mm.
    p.set("confined", true);
    const auto confined = model_check::detail::circle_bars_overlapping(make_project({pile_section("rect_concrete", p)}));
    ASSERT_EQ(unconfined.size(), 1u);
    EXPECT_EQ(unconfined[0].bar_count, 36);
    EXPECT_LT(unconfined[0].clear_spacing, 0.0);
    EXPECT_TRUE(confined.empty());
    // The round section always insets by the tie.
    Map r{{"diameter", 400}, {"cover", 40}, {"bar_size", "US Std. #8"}, {"num_bars", 36},
          {"n_trans", 4}, {"confined", true}};
    EXPECT_EQ(model_check::detail::circle_bars_overlapping(make_project({pile_section("round_concrete", r)})).size(), 1u);
}

TEST(CircleBarsOverlap, UsProjectsReportInches) {
    Map p{{"diameter", 600.0 / 25.4}, {"cover", 75.0 / 25.4}, {"bar_size", "US Std. #8"}, {"num_bars", 53}};
    // The elastic section yields no row but still takes a place, so the round section is reported
    // as ordinal 2.
    const auto rows = model_check::detail::circle_bars_overlapping(make_project({pile_section("elastic", {}), pile_section("round_concrete", p)}, "US"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ordinal, 2);
    // The same pile as the 53-bar SI case, entered in inches, must give the same overlap divided
    // by 25.4, about -0.0097 in.
    EXPECT_NEAR(rows[0].clear_spacing, -0.24642939632891353 / 25.4, 1e-12);
}

TEST(ManualBarsAtFace, CustomBarOfTheCatalogue) {
    kelvara::testing::TempDir dir;
    // Set before the save and the check, so both work with the catalogue in the temporary folder.
    // Declared after dir, it is also destroyed first, while the folder still exists.
    kelvara::testing::ScopedEnv env("KELVARA_SETTINGS_DIR", dir.path().c_str());
    save_custom_rebar({Value(Map{{"name", "Hollow 40"}, {"od_in", 2.0}, {"id_in", 1.0}, {"area_in2", 2.36},
                                 {"area_manual", true}})});
    // 2 in outer diameter = 50.8 mm; the bar centre 260 mm out leaves 40 - 25.4.
    const auto rows = model_check::detail::manual_bars_at_concrete_face(make_project(
        {pile_section("round_concrete", manual(Map{{"diameter", 600}}, {bar(280, 0, 0, Value(" Hollow 40 "))}))}));
    ASSERT_EQ(rows.size(), 1u);
    // The centre at x = 280 is 20 mm inside the 300 mm radius, and half of 50.8 mm is 25.4, so the
    // cover is -5.4 mm. The size was given with blanks around the name and still matched.
    EXPECT_NEAR(rows[0].min_cover, 20.0 - 25.4, 1e-9);
}

}  // namespace
}  // namespace kelvara::core::model_check
