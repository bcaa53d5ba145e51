// The section editor's rules below its widgets: the value tests of the
// commit, the drawing shape and the tables as the editor reads them, areas,
// prestress figures and band, the reinforcement warnings, the OK messages
// and the frame's small texts.
#include <cmath>

#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "support/temp_dir.h"
#include "drawing/canvas/section_drawing/section_tables.h"
#include "ui/dialogs/section_editor/catalogue_cache.h"
#include "ui/dialogs/section_editor/editor_rules.h"

namespace kelvara::ui::dialogs::section_editor {
namespace {

using kelvara::drawing::canvas::section_drawing::are_paired_types;
using kelvara::drawing::canvas::section_drawing::bottom_fields_not_used;
using kelvara::drawing::canvas::section_drawing::has_section_geometry;
using kelvara::drawing::canvas::section_drawing::preview_shape;
using kelvara::drawing::canvas::section_drawing::shape_dimension_fields;
using kelvara::drawing::canvas::section_drawing::strand_fpu_ksi_of;
using core::Map;
using core::Value;

// Sets the type and the parameters and leaves the other members of the section at their defaults.
core::Section section(std::string type, Map params) {
    core::Section s;
    s.type_key = std::move(type);
    s.params = std::move(params);
    return s;
}

// only_rounding decides whether a stored value and a shown one differ by no more than display
// rounding; counts_empty decides whether a value stands for nothing entered.
TEST(SectionEditorValueTests, RoundingAndEmpty) {
    const double nan = std::nan("");
    const double inf = INFINITY;
    struct Case {
        Value stored, shown;
        bool rounding;
    };
    // The pairs bracket the tolerance: at 100 a difference of 0.0009 is rounding and 0.01 is a
    // change. Infinity matches itself but not 1e308, and NaN does not even match itself. Text that
    // reads as a number compares as one, blanks included, and true compares as 1; other text must
    // be equal. A null is not a rounded zero.
    const std::vector<Case> cases = {
        {0.91440000001, 0.9144, true},       {100.0, 100.0009, true},      {100.0, 100.01, false},       {1e-13, 0.0, true},
        {inf, inf, true},                    {inf, 1e308, false},           {nan, nan, false},
        {Value(" 2.5 "), 2.5, true},         {true, 1, true},                {Value("abc"), Value("abc"), true},
        {Value(), 0.0, false},               {Value("abc"), Value("abd"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(only_rounding(c.stored, c.shown), c.rounding) << core::repr(c.stored) << " " << core::repr(c.shown);

    // Zero counts as empty in each of these forms, as number, false or text, next to null and the
    // empty string.
    for (const Value& v : {Value(), Value(""), Value(0), Value(0.0), Value(false), Value("0"), Value("0.0")})
        EXPECT_TRUE(counts_empty(v)) << core::repr(v);
    // An empty list does not count as empty, unlike an empty string.
    for (const Value& v : {Value("x"), Value(1), Value(0.5), Value(core::List{})}) EXPECT_FALSE(counts_empty(v)) << core::repr(v);
}

TEST(SectionEditorPreviewRules, GeometryAndDrawingShape) {
    // One positive dimension is enough: the unreadable diameter and the zero width are passed
    // over, and the depth of 300 decides.
    EXPECT_TRUE(has_section_geometry(Map{{"diameter", "abc"}, {"width", 0.0}, {"depth", 300.0}}));
    EXPECT_TRUE(has_section_geometry(Map{{"width", "12.5"}}));
    // A negative depth does not count as a dimension, so nothing is left to draw.
    EXPECT_FALSE(has_section_geometry(Map{{"diameter", "abc"}, {"width", Value()}, {"depth", -3.0}}));
    EXPECT_FALSE(has_section_geometry(Map{}));

    struct Case {
        const char* type;
        Map params;
        const char* shape;
    };
    // The elastic types take their shape from structural_shape, where h_weak draws as h, and an
    // unlisted name or none at all gives round. The aisc types go by family: "HSS" alone is a box,
    // while "HSS Round" is a pipe. Elsewhere the type key decides, and the void of round_ps_void
    // leaves the outline round.
    const std::vector<Case> cases = {
        {"elastic", {{"structural_shape", "pipe"}}, "pipe"},
        {"elastic", {{"structural_shape", "h_weak"}}, "h"},
        {"elastic_mcap", {{"structural_shape", "hexagon"}}, "round"},
        {"elastic", {}, "round"},
        {"aisc_strong", {{"aisc_family", "HSS Round"}}, "pipe"},
        {"aisc_weak", {{"aisc_family", "PIPE"}}, "pipe"},
        {"aisc_strong", {{"aisc_family", "HSS"}}, "box"},
        {"aisc_strong", {{"aisc_family", "WT"}}, "t"},
        {"aisc_weak", {{"aisc_family", "W"}}, "h"},
        {"steel_box", {}, "box"},
        {"steel_c", {}, "c"},
        {"round_ps_void", {}, "round"},
        {"oct_ps", {}, "octagon"},
    };
    for (const Case& c : cases) EXPECT_EQ(preview_shape(section(c.type, c.params)), c.shape) << c.type;
}

TEST(SectionEditorAreas, GrossConcreteArea) {
    // pi/4 * 24² = 452.389.
    EXPECT_NEAR(concrete_area(section("round_ps", {{"diameter", 24.0}})), 452.389, 5e-4);
    // A regular octagon measured across its flats has the area 2(sqrt 2 - 1) * 18² = 268.41.
    EXPECT_NEAR(concrete_area(section("oct_ps", {{"width", 18.0}})), 268.41, 5e-3);
    // The void is taken off: 100 - pi/4 * 2² = 96.858.
    EXPECT_DOUBLE_EQ(concrete_area(section("square_ps_void", {{"width", 10.0}, {"void_diameter", 2.0}})),
                     100.0 - M_PI / 4.0 * 4.0);
    EXPECT_DOUBLE_EQ(concrete_area(section("rect_concrete", {{"width", 12.0}, {"depth", 20.0}})), 240.0);
    // A rectangle that has just a diameter uses it for both sides: 7 * 7 = 49.
    EXPECT_DOUBLE_EQ(concrete_area(section("rect_concrete", {{"diameter", 7.0}})), 49.0);
    // Without dimensions the area is a tiny positive number rather than zero, so dividing a force
    // by it stays finite.
    EXPECT_DOUBLE_EQ(concrete_area(section("round_ps", {})), 1e-09);
}

// Parameters of a section with eight strands unless told otherwise. The force is the total for the
// section, not per strand, and the loss is a fraction, so 0.15 leaves 85% of it.
Map strands(double force, double loss, int n = 8) {
    return Map{{"strand_type", "g270"}, {"strand_size", "1/2\" 7-wire A=0.153"}, {"n_strands", n},
               {"ps_force", force},    {"ps_loss_frac", loss}};
}

TEST(SectionEditorPrestress, FiguresOfTheBoxInBothUnitSystems) {
    core::Section us = section("square_ps", strands(0.0, 0.15));
    us.params.set("width", 18.0);
    // 0.153 in² * 270 ksi * 0.7 = 28.917 kips, given in pounds for one strand; eight strands make
    // 231336.
    EXPECT_DOUBLE_EQ(breaking_force_70(us, "US"), 28917.0);
    EXPECT_DOUBLE_EQ(seventy_percent_force(us, "US"), 231336.0);
    us.params.set("ps_force", 231336.0);
    const PrestressFigures f = prestress_figures(us, "US");
    // 231336 * (1 - 0.15) = 196635.6 lb, and over 18 * 18 = 324 in² that is a stress of 606.9 psi.
    EXPECT_DOUBLE_EQ(f.effective, 196635.6);
    EXPECT_NEAR(f.stress, 606.9, 0.05);
    EXPECT_EQ(f.status, "OK");
    EXPECT_EQ(f.colour, "#1F7A33");

    core::Section si = section("square_ps", strands(0.0, 0.15));
    // 457.2 mm is 18 in, so this is the same pile in SI units and has to reach the same status.
    si.params.set("width", 457.2);
    EXPECT_NEAR(breaking_force_70(si, "SI"), 129.0, 0.5);
    // The SI force is in kN: 231336 lb come to 1029.03 kN.
    EXPECT_DOUBLE_EQ(seventy_percent_force(si, "SI"), 1029.0338);
    si.params.set("ps_force", 1029.0338);
    const PrestressFigures g = prestress_figures(si, "SI");
    // 1029.0338 kN * 0.85 over 457.2² mm² gives 4.18 MPa.
    EXPECT_NEAR(g.stress, 4.18, 0.005);
    EXPECT_EQ(g.status, "OK");
    // Any text but "US" takes the SI column.
    EXPECT_DOUBLE_EQ(prestress_figures(si, "us").stress, g.stress);

    // No strands is a valid input whose force is zero.
    core::Section none = section("square_ps", strands(0.0, 0.15, 0));
    none.params.set("width", 18.0);
    EXPECT_DOUBLE_EQ(seventy_percent_force(none, "US"), 0.0);
}

// The US band runs from 600 to 1200 psi with both ends included: 60000 lb on 100 in² is still OK,
// while 59999 is too low and 120001 too high. With no force, or with a loss of 1 or more, no
// positive stress remains; the status is then a dash and the colour is empty.
TEST(SectionEditorPrestress, AdviceBandEndsAreInside) {
    struct Case {
        double force, loss;
        const char* status;
        const char* colour;
    };
    // A 10 in square: 100 in², so the stress is the force per 100.
    const std::vector<Case> cases = {
        {60000.0, 0.0, "OK", "#1F7A33"},         {59999.0, 0.0, "too low", "#8A5300"},
        {120000.0, 0.0, "OK", "#1F7A33"},        {120001.0, 0.0, "too high", "#B3261E"},
        {0.0, 0.0, "\u2014", ""},                {60000.0, 1.0, "\u2014", ""},
        {60000.0, 1.5, "\u2014", ""},
    };
    for (const Case& c : cases) {
        core::Section s = section("square_ps", strands(c.force, c.loss));
        s.params.set("width", 10.0);
        const PrestressFigures f = prestress_figures(s, "US");
        EXPECT_EQ(f.status, c.status) << c.force << " " << c.loss;
        EXPECT_EQ(f.colour, c.colour) << c.force << " " << c.loss;
    }
    // Without dimensions the area is 1e-09: any positive force is too high.
    EXPECT_EQ(prestress_figures(section("round_ps", strands(1.0, 0.0)), "US").status, "too high");
}

TEST(SectionEditorPrestress, StrandStrength) {
    // For smooth160 the type alone settles the strength, whatever the size text says.
    EXPECT_DOUBLE_EQ(strand_fpu_ksi_of(Map{{"strand_type", "smooth160"}, {"strand_size", "anything"}}), 160.0);
    // A type that is not listed falls back to 270 ksi.
    EXPECT_DOUBLE_EQ(strand_fpu_ksi_of(Map{{"strand_type", "unlisted"}}), 270.0);
    // A missing type is a different case from an unlisted one: it has to give the same strength as
    // g300 with the same size.
    EXPECT_DOUBLE_EQ(strand_fpu_ksi_of(Map{{"strand_size", "1/2\" 7-wire A=0.153"}}),
                     strand_fpu_ksi_of(Map{{"strand_type", "g300"}, {"strand_size", "1/2\" 7-wire A=0.153"}}));
    EXPECT_DOUBLE_EQ(strand_fpu_ksi_of(Map{{"strand_type", "cfcc"}, {"strand_size", "0.6\" CFCC A=0.1792"}}),
                     338.7576729910714);
    // No readable area: the default 0.153 in², nearest to the 0.6 in row.
    EXPECT_DOUBLE_EQ(strand_fpu_ksi_of(Map{{"strand_type", "cfcc"}, {"strand_size", "odd"}}), 338.7576729910714);
}

// The catalogue and the lookup live for one test each, so a bar added in one test is unknown in
// the next.
class SectionEditorWarnings : public ::testing::Test {
protected:
    core::catalog::CustomBarCatalog custom;
    // Must stay below custom: members are initialised in the order of their declaration, and this
    // one is built from the catalogue.
    BarLookup bars{custom};

    std::vector<std::string> warnings(const core::Section& s, const char* units = "US") {
        return reinforcement_warnings(s, units, bars);
    }
};

// A shaft that draws both a ratio and a spacing warning as it stands. Six bars of 0.44 in² on
// 452.389 in² give 0.58%, and five times the aggregate size of 1.5 in asks for 7.5 in of clear
// spacing.
core::Section shaft(Map extra) {
    Map p{{"diameter", 24.0},        {"cover", 3.0},  {"tr_bar_size", "US Std. #4"}, {"pattern", "circle"},
          {"bar_size", "custom"},    {"bar_area", 0.44}, {"bar_dia", 0.75},        {"num_bars", 6},
          {"bundle", "single"},      {"agg_max", 1.5}};
    // An entry of extra replaces the base value under the same key, so each test names just what
    // it changes.
    for (auto& [k, v] : extra) p.set(k, v);
    return section("round_concrete", p);
}

// R_ring = 12 - 3 - 0.5 - 0.375 = 8.125 in; the clear spacing 2 R_ring
// sin(pi/6) - 0.75 comes out just below 7.375 in binary.
TEST_F(SectionEditorWarnings, RatioAndSpacingOfARoundShaft) {
    EXPECT_EQ(warnings(shaft({})),
              (std::vector<std::string>{
                  "Caution: percentage of longitudinal reinforcement \u03C1 = 0.58% is between 0.5% and 0.95%.",
                  "Clear bar spacing 7.37 in is less than 5 \u00D7 the maximum aggregate size (7.50 in); concrete may "
                  "not flow through the cage."}));
    // Bundles of two double the steel to 1.17%, which clears the ratio warning, and take one more
    // bar diameter from the gap: 7.375 - 0.75 = 6.625, shown as 6.62 for the same binary reason.
    EXPECT_EQ(warnings(shaft({{"bundle", "b2"}})),
              (std::vector<std::string>{"Clear bar spacing 6.62 in is less than 5 \u00D7 the maximum aggregate size "
                                        "(7.50 in); concrete may not flow through the cage."}));
    // Each warning gets its own line with a warning sign in front, in the order of the list and
    // without a newline at the end.
    EXPECT_EQ(warning_text(warnings(shaft({}))),
              "\u26A0  Caution: percentage of longitudinal reinforcement \u03C1 = 0.58% is between 0.5% and 0.95%.\n"
              "\u26A0  Clear bar spacing 7.37 in is less than 5 \u00D7 the maximum aggregate size (7.50 in); concrete "
              "may not flow through the cage.");
    // Cover and bars larger than the section: no spacing message.
    EXPECT_EQ(warnings(shaft({{"cover", 20.0}})).size(), 1u);
    // A custom bar without area: no ratio; the spacing check still runs.
    EXPECT_EQ(warnings(shaft({{"bar_area", 0.0}})).size(), 1u);
    // Both checks are skipped for plain concrete, and also for an elastic section that carries the
    // same reinforcement values.
    EXPECT_TRUE(warnings(shaft({{"plain_no_rebars", true}})).empty());
    EXPECT_TRUE(warnings(section("elastic", shaft({}).params)).empty());
}

// On 100 in² a single bar's area in square inches is also the ratio in percent, so each area below
// reads as its own ratio. With one bar there is no spacing message to mix in.
TEST_F(SectionEditorWarnings, RatioBoundsOnA10By10Section) {
    struct Case {
        double area;
        const char* message;
    };
    // 0.5 already belongs to the caution band, 0.95 is just past it, and 8.0 is still allowed; an
    // empty message stands for no warning.
    const std::vector<Case> cases = {
        {0.49, "Percentage of longitudinal reinforcement \u03C1 = 0.49% is less than the minimum of 0.5%."},
        {0.5, "Caution: percentage of longitudinal reinforcement \u03C1 = 0.50% is between 0.5% and 0.95%."},
        {0.95, ""},
        {8.0, ""},
        {8.5, "Percentage of longitudinal reinforcement \u03C1 = 8.50% exceeds the maximum of 8%."},
    };
    for (const Case& c : cases) {
        const core::Section s = section("rect_concrete", {{"width", 10.0},  {"depth", 10.0},     {"num_bars", 1},
                                                          {"bar_size", "custom"}, {"bar_area", c.area}});
        const std::vector<std::string> w = warnings(s);
        if (*c.message == '\0') {
            EXPECT_TRUE(w.empty()) << c.area;
        } else {
            EXPECT_EQ(w, std::vector<std::string>{c.message}) << c.area;
        }
    }
}

// The rectangular and manual patterns hide the circle's bar count, which
// keeps whatever value it had: the ratio counts the bars the section holds.
TEST_F(SectionEditorWarnings, RatioCountsTheBarsOfTheGridAndTheManualTable) {
    // The grid's 8 bars of 0.2 in² on 400 in² give 1.6 / 400 = 0.40%.
    const std::string low = "Percentage of longitudinal reinforcement \u03C1 = 0.40% is less than the minimum of 0.5%.";
    // 20 x 20 in: 400 in²; a 3 x 3 grid holds 8 bars.
    Map grid{{"width", 20.0}, {"depth", 20.0}, {"pattern", "rect"},    {"n_x", 3},
             {"n_y", 3},      {"num_bars", 0}, {"bar_size", "custom"}, {"bar_area", 0.2}};
    EXPECT_EQ(warnings(section("rect_concrete", grid)), std::vector<std::string>{low});
    // If the hidden count were used, 40 bars would give 2% and no warning; an unchanged message
    // shows that it is ignored.
    grid.set("num_bars", 40);
    EXPECT_EQ(warnings(section("rect_concrete", grid)), std::vector<std::string>{low});
    // 8 * 0.5 / 400 = 1.0%, above the caution band and below the maximum.
    grid.set("bar_area", 0.5);
    EXPECT_TRUE(warnings(section("rect_concrete", grid)).empty());

    core::List rows;
    // Four rows at the same point still count as four bars. Each refers to the section's own bar,
    // so 4 * 0.5 / 400 = 0.50%, the lower end of the caution band.
    for (int i = 0; i < 4; ++i) rows.push_back(Value(Map{{"bar_size", "custom"}, {"x", 0.0}, {"y", 0.0}}));
    const Map manual{{"width", 20.0},        {"depth", 20.0},   {"pattern", "manual"},  {"num_bars", 0},
                     {"bar_size", "custom"}, {"bar_area", 0.5}, {"rebar_layout", rows}};
    EXPECT_EQ(warnings(section("rect_concrete", manual)),
              std::vector<std::string>{"Caution: percentage of longitudinal reinforcement \u03C1 = 0.50% is between "
                                       "0.5% and 0.95%."});
}

TEST_F(SectionEditorWarnings, UnlistedBarComesFirstAndSkipsTheRatio) {
    // The area of 0.44 is given but not used for the ratio, because the size names a bar of its
    // own instead of "custom".
    const core::Section s = shaft({{"bar_size", "Ghost bar"}, {"bar_area", 0.44}});
    const std::vector<std::string> w = warnings(s);
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0], "Rebar size 'Ghost bar' is not in the standard table or custom catalog - reinforcement checks "
                    "skipped.");
    // The spacing check may still add its message after the first one, but no ratio message may
    // appear.
    for (std::size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i].rfind("Clear bar spacing", 0), 0u) << w[i];
    // A bar of the catalogue snapshot is known.
    custom.set("Ghost bar", 0.44, 0.75);
    EXPECT_EQ(warnings(s)[0].rfind("Caution", 0), 0u);
}

TEST(SectionEditorOkMessages, RequiredListEmptyThrustsAndBarCount) {
    // Makes the labels F1 to Fn.
    auto labels = [](int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i) out.push_back("F" + std::to_string(i));
        return out;
    };
    // Twelve labels are the most that are listed in full: 11 newlines separate them, with none at
    // the end. From the thirteenth on, one closing line gives the number left out.
    const std::string twelve = required_fields_list(labels(12));
    EXPECT_EQ(std::count(twelve.begin(), twelve.end(), '\n'), 11);
    EXPECT_EQ(twelve.find("more"), std::string::npos);
    EXPECT_EQ(required_fields_list(labels(13)), twelve + "\n  \u2022 (+1 more)");
    EXPECT_EQ(required_fields_list(labels(20)), twelve + "\n  \u2022 (+8 more)");
    EXPECT_EQ(required_fields_message({"Section Width"}),
              "These required values are still zero:\n\n  \u2022 Section Width\n\nThe analysis may fail or return "
              "zero stiffness. Save anyway?");

    using core::List;
    // Each entry is a pair of thrust and curve. The first has an empty curve, the third has none
    // and the fourth holds null; the second has a point and passes. The numbers returned count
    // from 1, as the message shows them.
    const Value thrusts(List{Value(List{Value(0.0), Value(List{})}), Value(List{Value(1.0), Value(List{Value(1)})}),
                             Value(List{Value(2.0)}), Value(List{Value(3.0), Value()})});
    EXPECT_EQ(empty_thrust_entries(thrusts), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(empty_thrusts_message({1, 3}),
              "Each axial thrust needs a bending curve before you can continue.\n\nNo curve data for axial thrust #1, "
              "#3. Select each thrust and enter its curve points, or remove the empty thrust.");
    // The argument is an index from zero, so 2 is shown as Section 3.
    EXPECT_EQ(bar_count_message(2), "Section 3: the number of bars must be greater than zero.\n\nEnter the number of "
                                    "bars, or check \u201CPlain Concrete \u2013 No Rebars\u201D.");
}

TEST(SectionEditorFrameRules, OtherLengthTabTitleAndCustomBarFlag) {
    const core::Section s = section("elastic", {{"length", 8.0}});
    // Index 2 of 2 sections is one that is not in the list yet, so nothing is taken off the total
    // of 20. At index 1 the section's own 8 is part of it and 12 remains.
    EXPECT_DOUBLE_EQ(other_sections_length(2, 2, 20.0, s), 20.0);
    EXPECT_DOUBLE_EQ(other_sections_length(1, 2, 20.0, s), 12.0);
    // 5 - 8 would be negative, so the result stops at zero; a missing total also gives zero.
    EXPECT_DOUBLE_EQ(other_sections_length(0, 1, 5.0, s), 0.0);
    EXPECT_DOUBLE_EQ(other_sections_length(0, 1, std::nullopt, s), 0.0);
    // A length that cannot be read takes nothing off the total.
    EXPECT_DOUBLE_EQ(other_sections_length(0, 1, 20.0, section("elastic", {{"length", "abc"}})), 20.0);

    // The title ends before its bracket and loses the blanks around it. A long title without a
    // bracket is shortened, here after the whole word "without".
    EXPECT_EQ(table_tab_title("Strand Sizes and Positions (X-Y from centroid)"), "Strand Sizes and Positions");
    EXPECT_EQ(table_tab_title("A long table title without any bracket"), "A long table title without");
    EXPECT_EQ(table_tab_title("  Short (x)"), "Short");

    struct Case {
        Map p;
        std::optional<bool> flag;
    };
    // The area of a round bar of diameter 25, about 490.87, against which the stored areas are
    // compared.
    const double circle = M_PI * 25.0 * 25.0 / 4.0;
    // Zero area gives false. A positive area without a stored flag gives true, even when it equals
    // the circle. With the flag stored as false, 500 differs from 490.87 and gives true, whereas a
    // relative difference of 1e-11 gives no value. A negative area and a size other than custom
    // give no value either.
    const std::vector<Case> cases = {
        {{{"bar_size", "custom"}, {"bar_area", 0.0}}, false},
        {{{"bar_size", "custom"}, {"bar_area", circle}, {"bar_dia", 25.0}}, true},
        {{{"bar_size", "custom"}, {"bar_area", 500.0}, {"bar_dia", 25.0}, {"bar_area_manual", false}}, true},
        {{{"bar_size", "custom"}, {"bar_area", circle * (1 + 1e-11)}, {"bar_dia", 25.0}, {"bar_area_manual", false}},
         std::nullopt},
        {{{"bar_size", "custom"}, {"bar_area", -1.0}, {"bar_area_manual", false}}, std::nullopt},
        {{{"bar_size", "US Std. #8"}, {"bar_area", 500.0}}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(custom_bar_manual_flag(c.p), c.flag) << core::repr(Value(c.p));
}

TEST(SectionEditorTables, OutlineDimensionsAndBottoms) {
    // Copies the span into a vector, since std::span has no comparison operator.
    auto keys = [](std::span<const std::string_view> s) { return std::vector<std::string_view>(s.begin(), s.end()); };
    EXPECT_EQ(keys(shape_dimension_fields("pipe")), (std::vector<std::string_view>{"diameter", "wall_thickness"}));
    // A shape that is not listed falls back to the diameter alone.
    EXPECT_EQ(keys(shape_dimension_fields("unknown")), std::vector<std::string_view>{"diameter"});
    EXPECT_EQ(shape_dimension_fields("box").size(), 5u);
    EXPECT_EQ(bottom_fields_not_used("box").size(), 7u);
    EXPECT_EQ(keys(bottom_fields_not_used("embedded_pole")), std::vector<std::string_view>{"diameter_bottom"});
    EXPECT_TRUE(bottom_fields_not_used("pipe").empty());
    // The solid and the voided square form a pair; a square and a round type do not.
    EXPECT_TRUE(are_paired_types("square_ps", "square_ps_void"));
    EXPECT_FALSE(are_paired_types("square_ps", "round_ps"));
}

// The catalogue is read again only when the file changed on disk.
TEST(SectionEditorCatalogueCache, ReadsTheFileOnlyWhenItChanged) {
    const testing::TempDir folder;
    // Points the settings at the temporary folder, and has to come before the first save so that
    // the test neither reads nor writes the user's own catalogue. It is destroyed before the
    // folder, as it was declared after it.
    const testing::ScopedEnv settings{"KELVARA_SETTINGS_DIR", folder.str().c_str()};
    core::catalog::save_custom_rebar(core::List{Value(Map{{"name", "B1"}, {"area_in2", 0.5}, {"od_in", 0.8}})});
    // The counter may already have moved in earlier tests of the same run, so the checks compare
    // with this starting value.
    const std::uint64_t before = custom_catalogue_reads();
    EXPECT_TRUE(custom_catalogue_now()->contains("B1"));
    EXPECT_TRUE(custom_catalogue_now()->contains("B1"));
    EXPECT_EQ(custom_catalogue_reads(), before + 1);
    // Saving replaces the whole list, so B1 is gone. The new content differs just in the digit of
    // the name, so the size of the file is no sign of the change.
    core::catalog::save_custom_rebar(core::List{Value(Map{{"name", "B2"}, {"area_in2", 0.5}, {"od_in", 0.8}})});
    EXPECT_TRUE(custom_catalogue_now()->contains("B2"));
    EXPECT_FALSE(custom_catalogue_now()->contains("B1"));
    // Three more lookups cost one more read: the first after the save reads the file and the next
    // uses what it found.
    EXPECT_EQ(custom_catalogue_reads(), before + 2);
    std::filesystem::remove(folder / core::catalog::CUSTOM_REBAR_FILE);
    // A file that has been removed gives an empty catalogue, not the bars read last.
    EXPECT_TRUE(custom_catalogue_now()->empty());
}

}  // namespace
}  // namespace kelvara::ui::dialogs::section_editor
