// The settings dialogs' rules below the widgets: value comparison and
// rounding, list normal forms, the texts fields first show, the list
// editors' rows and lists, the variable-length check and derived values,
// the pushover check and deflection preview, the buckling and stiffness
// checks and the shear-demand head labels.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/base/numtext.h"
#include "ui/dialogs/special_settings/dialog_rules.h"
#include "ui/dialogs/special_settings/list_editors.h"
#include "ui/dialogs/special_settings/settings_values.h"

namespace kelvara::ui::dialogs::special_settings {
namespace {

using core::List;
using core::Map;
using core::Value;

// Value comparison has to ignore the numeric type yet keep kinds apart: 1, 1.0 and true agree,
// while the text "1" is not the number 1 and a never-set value is not 0. Lists need the same
// length and agreeing elements, and the nested pair shows that the comparison goes into inner
// lists too.
TEST(SpecialSettingsValues, NumbersCompareByValueListsElementByElement) {
    // IEEE NaN is unequal to itself under ==, so the case expecting two NaNs to match fails if the
    // comparison falls back to the plain operator. A stored NaN would then always look like a
    // difference.
    const double nan = std::nan("");
    struct Case {
        Value a, b;
        bool equal;
    } cases[] = {
        {Value(1), Value(1.0), true},      {Value(true), Value(1), true},   {Value(2), Value(2.5), false},
        {Value(nan), Value(nan), true},    {Value(), Value(), true},        {Value(), Value(0), false},
        {Value(List{Value(9), Value(20)}), Value(List{Value(9.0), Value(20.0)}), true},
        {Value(List{Value(List{Value(1.0), Value(2.0)})}), Value(List{Value(List{Value(1), Value(2)})}), true},
        {Value(List{Value(1)}), Value(List{Value(1), Value(2)}), false},
        {Value("a"), Value("a"), true},    {Value("1"), Value(1), false},
    };
    for (const Case& c : cases) {
        // The cases have no label, so the trace prints both operands to identify the failing pair.
        SCOPED_TRACE(core::repr(c.a) + " vs " + core::repr(c.b));
        EXPECT_EQ(core::project::same_saved(c.a, c.b, core::project::Alike::by_value), c.equal);
    }
}

// Ties go to the even integer, so 2.5 gives 2 but 3.5 gives 4. The value 0.49999999999999994 is
// the largest double below one half: adding 0.5 and taking the floor would give 1, because the sum
// itself rounds up to 1.0. 1e300 must saturate at the int64 maximum, since casting an out-of-range
// double to an integer is undefined in C++.
TEST(SpecialSettingsValues, RoundingTakesHalvesToTheEvenNeighbour) {
    const std::pair<double, std::int64_t> cases[] = {{2.5, 2},  {3.5, 4},  {7.0, 7},   {-2.5, -2},
                                                     {0.49999999999999994, 0}, {1e300, std::numeric_limits<std::int64_t>::max()}};
    for (const auto& [x, n] : cases) EXPECT_EQ(round_half_even(x), n) << x;
}

TEST(SpecialSettingsValues, AListIsAChangeOnlyWhenItsNormalFormDiffers) {
    EXPECT_FALSE(list_changed(Value(List{Value(9.0), Value(20.0), Value(14.0)}),
                              Value(List{Value(9), Value(20), Value(14)})));
    // A list that was never set and an empty one share a normal form, so going from one to the
    // other is no change.
    EXPECT_FALSE(list_changed(Value(), Value(List{})));
    EXPECT_FALSE(list_changed(Value(List{Value(List{Value(1), Value(2)})}),
                              Value(List{Value(List{Value(1.0), Value(2.0)})})));
    EXPECT_TRUE(list_changed(Value(List{Value(9)}), Value(List{Value(9), Value(1)})));
}

TEST(SpecialSettingsValues, SettingsAreReadAndWrittenByName) {
    core::SpecialAnalyses sp;
    // A default-constructed settings object already holds 11 here, and the comparisons further
    // down rely on that.
    EXPECT_EQ(setting_value(sp, "stiffness_points"), Value(11));
    set_setting(sp, "pushover_max_defl", Value(0.25));
    EXPECT_EQ(static_cast<double>(sp.pushover_max_defl), 0.25);
    // An unknown name throws instead of yielding an empty value, so a misspelt key cannot pass for
    // an unset setting.
    EXPECT_THROW(setting_value(sp, "no_such_setting"), core::KeyError);
    const Map values{{"pushover_max_defl", Value(0.25)}, {"stiffness_points", Value(11.0)}};
    // The map names just two settings and those alone decide the result. 11.0 against the stored
    // integer 11 is no difference, because numbers compare by value.
    EXPECT_FALSE(values_differ(values, sp));
    EXPECT_TRUE(values_differ(Map{{"stiffness_points", Value(12)}}, sp));
}

// The arguments are the stored value, the unit system, the kind of unit and a flag that blanks the
// field even when a number is stored. Numbers show six significant digits. A depth is stored in
// inches under US units and shown in feet, so 240 becomes 20, while SI shows it as stored.
// Never-set and NaN values give an empty field, and text that is no number passes through as it
// is.
TEST(SpecialSettingsValues, AFieldFirstShowsTheStoredNumberInItsDisplayUnit) {
    EXPECT_EQ(stored_text(Value(0.123456789), "SI", "", false), "0.123457");
    EXPECT_EQ(stored_text(Value(240.0), "US", "depth", false), "20");
    EXPECT_EQ(stored_text(Value(240.0), "SI", "depth", false), "240");
    EXPECT_EQ(stored_text(Value(), "SI", "", false), "");
    EXPECT_EQ(stored_text(Value(std::nan("")), "SI", "", false), "");
    EXPECT_EQ(stored_text(Value(5.0), "SI", "", true), "");
    EXPECT_EQ(stored_text(Value("abc"), "SI", "", false), "abc");
}

TEST(SpecialListEditors, StoredListsBecomeRowsAndRowsBecomeLists) {
    // Malformed stored items are left out rather than read as zeros.
    const Value movements(List{Value(List{Value(2.0), Value(5.0)}), Value(List{Value(1.0)}),
                               Value(List{Value(0.0), Value(10.0), Value(99.0)}), Value(3.0),
                               Value(List{Value("x"), Value(1.0)}), Value(List{Value(2.0), Value(1.0)})});
    // Three of the six items survive: [2, 5], [0, 10, 99] and [2, 1]. The one-element list, the
    // bare 3.0 and the pair starting with text are dropped.
    const std::vector<Map> rows = rows_of_list(ListKind::sd_movements, movements);
    ASSERT_EQ(rows.size(), 3u);
    // Movements come back sorted by the first number and then the second, so [2, 1] precedes [2,
    // 5]. The surplus 99 is lost, since a row keeps two values.
    EXPECT_EQ(list_of_rows(ListKind::sd_movements, rows),
              (List{Value(List{Value(0.0), Value(10.0)}), Value(List{Value(2.0), Value(1.0)}),
                    Value(List{Value(2.0), Value(5.0)})}));

    const Value typed(List{Value(2.0), Value(0.5), Value(1.0)});
    // Pushover deflections are put in ascending order, whatever order they were typed in.
    EXPECT_EQ(list_of_rows(ListKind::pushover_deflections, rows_of_list(ListKind::pushover_deflections, typed)),
              (List{Value(0.5), Value(1.0), Value(2.0)}));
    const Value lengths(List{Value(9), Value(20.0), Value("14")});
    // Pile lengths keep their entered order, so 14 stays after 20, and the text "14" is read as a
    // number.
    EXPECT_EQ(list_of_rows(ListKind::varlen_lengths, rows_of_list(ListKind::varlen_lengths, lengths)),
              (List{Value(9.0), Value(20.0), Value(14.0)}));
    // A missing or empty cell in a row becomes 0.0 and the row stays, in contrast to malformed
    // stored items, which vanish when the rows are built. The order of the factors is kept.
    EXPECT_EQ(list_of_rows(ListKind::pushover_factors, {Map{{"f", Value(1.5)}}, Map{}, Map{{"f", Value()}}}),
              (List{Value(1.5), Value(0.0), Value(0.0)}));
    EXPECT_TRUE(list_of_rows(ListKind::sd_lengths, {}).empty());
    EXPECT_TRUE(rows_of_list(ListKind::sd_lengths, Value()).empty());
}

TEST(SpecialListEditors, TheDeflectionHeaderNamesTheLengthUnit) {
    EXPECT_EQ(list_editor_spec(ListKind::pushover_deflections, "SI").columns[0].header, "Deflection (m)");
    EXPECT_EQ(list_editor_spec(ListKind::pushover_deflections, "US").columns[0].header, "Deflection (in)");
    // The second movement column names a kind of unit, not a finished label as the deflection
    // headers do.
    EXPECT_EQ(list_editor_spec(ListKind::sd_movements, "US").columns[1].unit, "length_small");
    EXPECT_EQ(list_editor_spec(ListKind::sd_lengths, "SI").min_width, 420);
}

// Builds the context from a project holding just these three values. Leaving out use_total means
// the switch was never set, which makes varlen_context infer it from the two lengths.
VarlenContext varlen(double total, double top = 0.0, Value use_total = Value()) {
    core::Project p;
    p.pile_total_length = total;
    p.special.var_len_top = top;
    p.special.var_len_use_total = use_total;
    return varlen_context(p);
}

// An explicit true or false wins over the lengths: false holds although both are 25, and true
// holds with a maximum of 3. Without one, the switch is on when the stored maximum equals the
// total, except that two zeros do not count as a match.
TEST(SpecialVarlenRules, TheSwitchStartsOnWhenTheMaximumIsTheTotalLength) {
    EXPECT_TRUE(varlen(25.0, 25.0).use_total);
    EXPECT_FALSE(varlen(25.0, 20.0).use_total);
    EXPECT_FALSE(varlen(0.0, 0.0).use_total);
    EXPECT_FALSE(varlen(25.0, 25.0, Value(false)).use_total);
    EXPECT_TRUE(varlen(25.0, 3.0, Value(true)).use_total);
}

// In floating point (1.0 - 0.3) / 0.1 comes out just below 7, so plain truncation would give 7
// lengths instead of 8. The increments divide by the gaps, not the lengths: (20 - 4) / (5 - 1) =
// 4. In the last case no maximum is given, so the total of 25 stands in and (25 - 5) / 4 = 5.
TEST(SpecialVarlenRules, DerivedCountsAndIncrements) {
    struct Case {
        const char* what;
        VarlenContext context;
        Map values;
        const char* key;
        Value expected;
    } cases[] = {
        {"increment 0.1 over 0.3 to 1.0 gives 8 lengths", varlen(1.0),
         Map{{"var_len_distribution", Value(1)}, {"var_len_top", Value(1.0)}, {"var_len_bottom", Value(0.3)},
             {"var_len_increment", Value(0.1)}, {"var_len_use_total", Value(false)}},
         "var_len_count", Value(8)},
        {"5 lengths over 4 to 20 give the increment 4", varlen(20.0),
         Map{{"var_len_distribution", Value(0)}, {"var_len_count", Value(5)}, {"var_len_top", Value(20.0)},
             {"var_len_bottom", Value(4.0)}, {"var_len_use_total", Value(false)}},
         "var_len_increment", Value(4.0)},
        {"the total length is the maximum", varlen(25.0),
         Map{{"var_len_distribution", Value(0)}, {"var_len_count", Value(5)}, {"var_len_bottom", Value(5.0)},
             {"var_len_use_total", Value(true)}},
         "var_len_increment", Value(5.0)},
    };
    // The reference is not const because varlen_derive writes its results into the map it is
    // given.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Derivation runs on values the check has accepted, so each case must pass the check
        // first.
        ASSERT_FALSE(varlen_check(c.context, c.values));
        varlen_derive(c.context, c.values);
        // This must stop the test on a missing key, since the next line dereferences the lookup.
        ASSERT_TRUE(c.values.contains(c.key));
        EXPECT_EQ(*c.values.get(c.key), c.expected);
    }
}

// Both lengths are 25, so the switch starts on by inference. Leaving it on removes the key, which
// keeps the stored setting unset, while the maximum is still written as the total.
TEST(SpecialVarlenRules, ASwitchLeftAsInferredStaysNeverSet) {
    const VarlenContext c = varlen(25.0, 25.0);
    Map values{{"var_len_use_total", Value(true)}, {"var_len_bottom", Value(5.0)}, {"var_len_count", Value(5)}};
    varlen_derive(c, values);
    EXPECT_FALSE(values.contains("var_len_use_total"));
    EXPECT_EQ(*values.get("var_len_top"), Value(25.0));
    Map off{{"var_len_use_total", Value(false)}};
    varlen_derive(c, off);
    // Switching it off has to be stored explicitly. If the key were dropped here as well, the
    // equal lengths would turn the switch on again the next time a context is built.
    EXPECT_EQ(*off.get("var_len_use_total"), Value(false));
}

// The increment case counts both ends: (30 - 1) / 1 + 1 = 30, above the limit of 20. With 1e-320
// the quotient exceeds the largest double and becomes infinite, so it must be caught before any
// conversion to an integer count.
TEST(SpecialVarlenRules, TheCheckRefusesWhatTheSweepCannotRun) {
    const VarlenContext c = varlen(40.0);
    struct Case {
        Map values;
        const char* message;
    } cases[] = {
        {Map{{"var_len_distribution", Value(1)}, {"var_len_top", Value(30.0)}, {"var_len_bottom", Value(1.0)},
             {"var_len_increment", Value(1.0)}},
         "The increment gives 30 pile lengths; the number of lengths must be between 2 and 20. Adjust the increment."},
        {Map{{"var_len_distribution", Value(0)}, {"var_len_count", Value(25)}},
         "The number of pile lengths must be between 2 and 20."},
        {Map{{"var_len_distribution", Value(2)}, {"var_len_lengths", Value(List{})}},
         "Enter at least one pile length (Enter pile lengths\u2026)."},
        {Map{{"var_len_distribution", Value(0)}, {"var_len_count", Value(5)}, {"var_len_top", Value(4.0)},
             {"var_len_bottom", Value(10.0)}},
         "The maximum length must be greater than the minimum length."},
        // An increment so small that the count overflows is refused, not thrown.
        {Map{{"var_len_distribution", Value(1)}, {"var_len_top", Value(30.0)}, {"var_len_bottom", Value(1.0)},
             {"var_len_increment", Value(1e-320)}},
         "The increment gives too many pile lengths; the number of lengths must be between 2 and 20. Adjust the "
         "increment."},
    };
    for (const Case& k : cases) {
        const std::optional<QString> refusal = varlen_check(c, k.values);
        // An accepted case would leave the optional empty, so the test must stop before reading
        // the message.
        ASSERT_TRUE(refusal) << k.message;
        EXPECT_EQ(refusal->toStdString(), k.message);
    }
}

// The dialog names a reversed range in the lengths it shows, as the
// command layer does (both call one guard).
TEST(SpecialVarlenRules, AReversedRangeIsNamedInTheDialogsUnits) {
    // Under US units these lengths are stored in inches and shown in feet: 300 reads as 25 ft and
    // 540 as 45 ft in the message.
    core::Project p;
    p.options.units = "US";
    p.pile_total_length = 600.0;
    const VarlenContext c = varlen_context(p);
    const Map values{{"var_len_distribution", Value(1)}, {"var_len_use_total", Value(false)},
                     {"var_len_top", Value(300.0)}, {"var_len_bottom", Value(540.0)},
                     {"var_len_increment", Value(40.0)}};
    const std::optional<QString> refusal = varlen_check(c, values);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->toStdString(), "The range is reversed: the maximum length (25 ft) is below the minimum length "
                                      "(45 ft). Enter the longer length as the maximum.");
}

// The second argument says whether a pile-head load case exists. An empty map passes because the
// stored maximum of 0.5 is used, whereas a 0.0 in the map overrides it and is refused. A key
// absent from the map therefore does not mean zero.
TEST(SpecialPushoverRules, TheCheckMergesTheValuesOverTheStoredSettings) {
    core::SpecialAnalyses stored;
    stored.pushover_max_defl = 0.5;
    EXPECT_FALSE(pushover_check(stored, true, Map{}));
    EXPECT_EQ(pushover_check(stored, false, Map{{"pushover_method", Value(1)}})->toStdString(),
              "Pushover based on Load Case 1 needs a pile-head load case.");
    EXPECT_EQ(pushover_check(stored, true, Map{{"pushover_min_defl", Value(1e-7)}})->toStdString(),
              "The minimum deflection must be at least 1E-6.");
    EXPECT_EQ(pushover_check(stored, true, Map{{"pushover_max_defl", Value(0.0)}})->toStdString(),
              "The maximum deflection cannot be zero.");
}

TEST(SpecialPushoverRules, ThePreviewListsTheGeneratedDeflections) {
    // Both ends are included, so 4 steps from 0 to 1 are spaced 1 / 3 apart.
    EXPECT_EQ(pushover_preview_text(1.0, 0.0, 4, 1, "m"),
              "Deflections (m)\n  1   0\n  2   0.333333\n  3   0.666667\n  4   1");
    const QString ten = pushover_preview_text(1.0, 0.0, 10, 1, "m");
    // The heading plus ten rows makes ten line breaks, because the text does not end with one.
    EXPECT_EQ(ten.count('\n'), 10);
    EXPECT_TRUE(ten.endsWith(" 10   1"));
    // A fractional count is rounded with halves to even: 10.5 gives 10 rows and 11.5 gives 12.
    EXPECT_EQ(pushover_preview_text(1.0, 0.0, 10.5, 1, "in").count('\n'), 10);
    EXPECT_EQ(pushover_preview_text(1.0, 0.0, 11.5, 1, "in").count('\n'), 12);
    // 101 is the largest count accepted, and its number fills the three-character column that
    // shorter ones are padded to.
    EXPECT_TRUE(pushover_preview_text(1.0, 0.0, 101, 1, "m").endsWith("\n101   1"));
    // Logarithmic from a zero minimum starts at the maximum over the count.
    EXPECT_TRUE(pushover_preview_text(1.0, 0.0, 4, 0, "m").startsWith("Deflections (m)\n  1   0.25\n"));
    // A zero maximum or fewer than two steps brings the prompt to enter values, not the range
    // message that a count above the limit gets.
    for (const auto& [mx, n] : {std::pair{0.0, 10.0}, {1.0, 1.0}, {1.0, 0.0}})
        EXPECT_EQ(pushover_preview_text(mx, 0.0, n, 1, "m"), "Enter the maximum deflection and the number of steps.");
    // A huge typed count draws up no list of that length.
    EXPECT_EQ(pushover_preview_text(1.0, 0.0, 1e12, 1, "m"), "The number of loading steps must be between 2 and 101.");
}

// One section with the setting on is enough. Having no sections, or a section that holds the key
// with value 0, leaves the switch unavailable.
TEST(SpecialPushoverRules, TheSecondHingeSwitchNeedsACaltransSection) {
    core::Project p;
    EXPECT_FALSE(caltrans_available(p));
    p.sections.emplace_back();
    p.sections.back().params.set("caltrans_eq", Value(0));
    EXPECT_FALSE(caltrans_available(p));
    p.sections.emplace_back();
    p.sections.back().params.set("caltrans_eq", Value(true));
    EXPECT_TRUE(caltrans_available(p));
}

TEST(SpecialBucklingStiffnessRules, RangesAndMaximaTheAnalysesRefuse) {
    core::SpecialAnalyses sp;
    EXPECT_TRUE(buckling_check(sp, Map{{"buckling_min_thrust", Value(100.0)}, {"buckling_max_thrust", Value(50.0)}}));
    // Equal minimum and maximum thrusts are accepted; a minimum above the maximum is what gets
    // refused.
    EXPECT_FALSE(buckling_check(sp, Map{{"buckling_min_thrust", Value(50.0)}, {"buckling_max_thrust", Value(50.0)}}));
    EXPECT_FALSE(stiffness_check(sp, Map{{"stiffness_option", Value(0)}}));
    // Option 2 needs both maxima, and the one absent from the map falls back to the default
    // settings, where it counts as zero. The message names whichever is lacking. Option 0 passes
    // with neither.
    EXPECT_EQ(stiffness_check(sp, Map{{"stiffness_option", Value(2)}, {"stiffness_max_rot", Value(0.01)}})->toStdString(),
              "The maximum deflection cannot be zero.");
    EXPECT_EQ(stiffness_check(sp, Map{{"stiffness_option", Value(2)}, {"stiffness_max_defl", Value(0.01)}})
                  ->toStdString(),
              "The maximum rotation cannot be zero.");
    EXPECT_FALSE(stiffness_check(sp, Map{{"stiffness_option", Value(2)}, {"stiffness_max_defl", Value(0.01)},
                                         {"stiffness_max_rot", Value(0.001)}}));
}

TEST(SpecialShearDemandRules, HeadLabelsFollowTheCondition) {
    EXPECT_EQ(shear_demand_head_labels(4, "SI"),
              (std::pair<QString, QString>{"Pile-head deflection (m)", "Bending moment (kN\u00B7m)"}));
    EXPECT_EQ(shear_demand_head_labels(3, "US").second, "Rotational stiffness (in\u00B7lbs/rad)");
    // A condition number outside the known ones falls back to the labels of condition 1.
    EXPECT_EQ(shear_demand_head_labels(9, "US"), shear_demand_head_labels(1, "US"));
    EXPECT_EQ(shear_demand_head_labels(1, "US").first, "Shear force (lbs)");
}

}  // namespace
}  // namespace kelvara::ui::dialogs::special_settings
