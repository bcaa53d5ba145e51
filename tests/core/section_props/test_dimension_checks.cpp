/*
 * Pins which sections are rejected before any calculation and the exact wording of each rejection.
 * Missing or non-positive dimensions and impossible proportions are collected as a list, while
 * excessive counts and oversized bars or strands are found by a separate search that returns a
 * code and a text. The guard turns the first finding into a SectionError, with the dimension list
 * ahead of the search. Most limits are tested on both sides, because some admit equality and
 * others do not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/base/errors.h"
#include "core/section_props/dimension_checks.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;

// The message check_dimensions raises, or "" when the section passes.
std::string guard_message(const Section& s, std::optional<std::string_view> units = "SI") {
    // Only SectionError is turned into text. Another exception type escapes and fails the test, so
    // it cannot be mistaken for a section that passes.
    try {
        check_dimensions(s, units);
    } catch (const SectionError& e) {
        return e.message();
    }
    return "";
}

TEST(DimensionList, EntriesInReportOrder) {
    // Both entries break a limit set by the width of 400: the chamfer may be at most 200, and the
    // void must stay below 400. The chamfer comes first in the list whatever the order of the
    // parameters.
    const auto list = invalid_dimensions(sec("square_ps_void", {{"width", 400}, {"chamfer", 250}, {"void_diameter", 500}}));
    // ASSERT ends the test on a wrong count, so the indexing below never reads past the end of the
    // list.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (InvalidDimension{"chamfer", 250.0, "chamfer"}));
    EXPECT_EQ(list[1], (InvalidDimension{"void_diameter", 500.0, "rongga"}));

    const auto missing = invalid_dimensions(sec("steel_pipe", {{"wall_thickness", "abc"}}));
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].key, "diameter");
    // An absent entry has no value, while unreadable text such as "abc" has the value NaN. The two
    // must stay apart because the messages word them differently. NaN never equals itself, hence
    // the isnan check.
    EXPECT_FALSE(missing[0].value.has_value());
    EXPECT_TRUE(std::isnan(*missing[1].value));
    EXPECT_TRUE(invalid_dimensions(sec("elastic")).empty());
}

TEST(DimensionGuard, PositivityMessages) {
    struct Case {
        Map params;
        std::string message;
    };
    // Only the first failing dimension is named: the empty map lacks both, yet the message speaks
    // of the width alone. Empty text counts as not entered, and unreadable text prints as nan.
    // Numbers are shortened to six significant digits, so -1234567 appears as -1.23457e+06 and 0.0
    // as 0.
    const Case cases[] = {
        {{}, "Section 'S1': Section Width must be greater than zero (not entered)."},
        {{{"width", 0}, {"depth", 600}}, "Section 'S1': Section Width must be greater than zero (0)."},
        {{{"width", -25}, {"depth", 600}}, "Section 'S1': Section Width must be greater than zero (-25)."},
        {{{"width", "abc"}, {"depth", 600}}, "Section 'S1': Section Width must be greater than zero (nan)."},
        {{{"width", ""}, {"depth", 600}}, "Section 'S1': Section Width must be greater than zero (not entered)."},
        {{{"width", 300}, {"depth", 0.0}}, "Section 'S1': Section Depth must be greater than zero (0)."},
        {{{"width", 300}, {"depth", -1234567.0}}, "Section 'S1': Section Depth must be greater than zero (-1.23457e+06)."},
        {{{"width", 300}, {"depth", 600}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(guard_message(sec("rect_concrete", c.params)), c.message);
}

TEST(DimensionGuard, ChamferVoidAndCasing) {
    // The chamfer limit includes equality: half of 400 is 200, so 200 passes and 200.5 fails.
    EXPECT_EQ(guard_message(sec("square_ps", {{"width", 400}, {"chamfer", 200}})), "");
    EXPECT_EQ(guard_message(sec("square_ps", {{"width", 400}, {"chamfer", 200.5}})),
              "Section 'S1': the corner chamfer (200.5) must not exceed half of the width.");
    // The void limit excludes equality, since a void of 600 in a 600 section leaves no wall; 599.9
    // passes.
    EXPECT_EQ(guard_message(sec("round_ps_void", {{"diameter", 600}, {"void_diameter", 600}})),
              "Section 'S1': the core void diameter (600) must be smaller than the diameter.");
    EXPECT_EQ(guard_message(sec("round_ps_void", {{"diameter", 600}, {"void_diameter", 599.9}})), "");
    // Without an outer diameter the void has nothing to be compared with, so the missing diameter
    // is what gets reported.
    EXPECT_EQ(guard_message(sec("round_ps_void", {{"void_diameter", 600}})),
              "Section 'S1': Diameter must be greater than zero (not entered).");
    // The message names the outer dimension that belongs to the shape: width across flats for the
    // octagon, diameter for the round section.
    EXPECT_EQ(guard_message(sec("oct_ps_void", {{"width", 0.6}, {"void_diameter", 0.6}}), "US"),
              "Section 'S1': the core void diameter (0.6) must be smaller than the width (across flats).");
    // A wall of 12 on a diameter of 24 closes the casing completely and is refused; 11.99 still
    // leaves a core.
    EXPECT_EQ(guard_message(sec("round_casing", {{"diameter", 24}, {"casing_wall", 12}}), "US"),
              "Section 'S1': the casing wall thickness (12) must be less than half of the casing diameter.");
    EXPECT_EQ(guard_message(sec("round_casing", {{"diameter", 24}, {"casing_wall", 11.99}}), "US"), "");
}

TEST(DimensionGuard, RolledShapesNeedDepthAndInertiaOnlyWhenNotInTheTable) {
    // The lookups below depend on this table, so it has to exist before the first guard call.
    test::AiscFixture table;
    // A size found in the table needs no depth or inertia of its own.
    EXPECT_EQ(guard_message(sec("aisc_strong", {{"aisc_size", "W14X90"}})), "");
    EXPECT_EQ(guard_message(sec("aisc_weak", {{"aisc_size", "Pipe6STD"}})), "");
    // An unknown size must bring both values. The depth is tested first, and the inertia is
    // reported only once a depth is present.
    EXPECT_EQ(guard_message(sec("aisc_strong", {{"aisc_size", "W99X1"}, {"inertia", 5}})),
              "Section 'S1': Section Depth must be greater than zero (not entered).");
    EXPECT_EQ(guard_message(sec("aisc_strong", {{"aisc_size", "W99X1"}, {"depth", 300}})),
              "Section 'S1': Moment of Inertia must be greater than zero (not entered).");
}

TEST(DimensionGuard, NameOfASectionWithoutOne) {
    // An empty name is shown as a question mark, so the message never has empty quotes.
    EXPECT_EQ(guard_message(sec("round_concrete", {}, "")),
              "Section '?': Section Diameter must be greater than zero (not entered).");
}

TEST(ImpossibleSection, CountLimits) {
    struct Case {
        Section section;
        std::optional<Impossibility> result;
    };
    // Both limits include equality: 300 bars and 150 strands pass, and one more fails. The count
    // is printed in full up to 1000000000; one above that, a fixed text replaces the number.
    const Case cases[] = {
        {sec("round_concrete", {{"diameter", 600}, {"num_bars", 300}}), std::nullopt},
        {sec("round_concrete", {{"diameter", 600}, {"num_bars", 301}}),
         Impossibility{"REBAR-MAX", "301 longitudinal bars; at most 300 are allowed"}},
        {sec("round_concrete", {{"diameter", 600}, {"num_bars", 1000000000}}),
         Impossibility{"REBAR-MAX", "1000000000 longitudinal bars; at most 300 are allowed"}},
        {sec("round_concrete", {{"diameter", 600}, {"num_bars", 1000000001}}),
         Impossibility{"REBAR-MAX", "more than 10^9 longitudinal bars; at most 300 are allowed"}},
        {sec("round_ps", {{"diameter", 600}, {"n_strands", 150}}), std::nullopt},
        {sec("round_ps", {{"diameter", 600}, {"n_strands", 151}}),
         Impossibility{"STRAND-MAX", "151 prestressing strands; at most 150 are allowed"}},
        // Without any size the size rules are skipped, the count rules are not.
        {sec("round_concrete", {{"num_bars", 8}, {"bar_area", "inf"}}), std::nullopt},
        {sec("round_concrete", {{"num_bars", 400}}),
         Impossibility{"REBAR-MAX", "400 longitudinal bars; at most 300 are allowed"}},
    };
    for (const Case& c : cases) EXPECT_EQ(find_impossibility(c.section, "SI"), c.result) << repr(Value(c.section.params));
}

TEST(ImpossibleSection, BarAndStrandSizes) {
    // A #8 bar is 1.0 in across and 0.79 in² in area.
    EXPECT_FALSE(find_impossibility(sec("round_concrete", {{"diameter", 1.0}, {"num_bars", 6}}), "US"));
    // No bar size is entered here, so the size is a default: a diameter of 1.0 passes above, and
    // 0.99 is already smaller than the bar.
    EXPECT_EQ(find_impossibility(sec("round_concrete", {{"diameter", 0.99}, {"num_bars", 6}}), "US"),
              (Impossibility{"BAR-GT-SECTION", "the bar diameter is larger than the section"}));
    // The smallest of top and bottom sizes counts.
    EXPECT_EQ(find_impossibility(sec("round_concrete", {{"diameter", 24}, {"diameter_bottom", 0.5}, {"num_bars", 6}}), "US")->code,
              "BAR-GT-SECTION");
    // Infinite text is read as a number here and exceeds the area of a 24 section. In the count
    // test the same entry passes because that section has no size to compare with.
    EXPECT_EQ(find_impossibility(sec("round_concrete", {{"diameter", 24}, {"num_bars", 6}, {"bar_area", "inf"}}), "US"),
              (Impossibility{"BAR-AREA-GT-SECTION", "a reinforcing bar area is larger than the section"}));
    // The area limit is looser than width times depth. A 2 by 3 section covers 6, yet a bar area
    // of 9, the larger side squared, still passes below, and 10 fails.
    EXPECT_EQ(find_impossibility(sec("rect_concrete", {{"width", 2}, {"depth", 3}, {"num_bars", 6}, {"bar_dia", 1}, {"bar_area", 10}}), "US")->code,
              "BAR-AREA-GT-SECTION");
    EXPECT_FALSE(find_impossibility(sec("rect_concrete", {{"width", 2}, {"depth", 3}, {"num_bars", 6}, {"bar_dia", 1}, {"bar_area", 9}}), "US"));
    // An unreadable bar entry counts as no size at all.
    EXPECT_FALSE(find_impossibility(sec("round_concrete", {{"diameter", 24}, {"num_bars", 6}, {"bar_dia", "abc"}, {"bar_area", "abc"}}), "US"));
    // Equality is allowed for strands: 12 in a section of 10 fails, while 10 in 10 passes.
    EXPECT_EQ(find_impossibility(sec("round_ps", {{"diameter", 10}, {"n_strands", 6}, {"strand_diameter", 12}}), "US"),
              (Impossibility{"STRAND-GT-SECTION", "the strand diameter is larger than the section"}));
    EXPECT_FALSE(find_impossibility(sec("round_ps", {{"diameter", 10}, {"n_strands", 6}, {"strand_diameter", 10}}), "US"));
    // A strand size that cannot be read skips the strand rule.
    EXPECT_FALSE(find_impossibility(sec("round_ps", {{"diameter", 0.1}, {"n_strands", 6}, {"strand_size", "A=."}}), "US"));
}

TEST(DimensionGuard, ImpossibleSectionsOnlyWithAUnitSystem) {
    const Section many = sec("round_concrete", {{"diameter", 600}, {"num_bars", 301}});
    // The guard adds the section name in front and a full stop at the end of the text found by the
    // search.
    EXPECT_EQ(guard_message(many), "Section 'S1': 301 longitudinal bars; at most 300 are allowed.");
    // Without a unit system, absent or empty, the search is skipped and 301 bars pass. Callers
    // that want the count limits must therefore pass the units.
    EXPECT_EQ(guard_message(many, std::nullopt), "");
    EXPECT_EQ(guard_message(many, ""), "");
    // The dimension list is reported before any impossibility.
    EXPECT_EQ(guard_message(sec("round_concrete", {{"num_bars", 301}})),
              "Section 'S1': Section Diameter must be greater than zero (not entered).");
}

TEST(FieldLabel, LooksUpTheRegistry) {
    EXPECT_EQ(label_field("rect_concrete", "width"), "Section Width");
    // An unknown section type borrows the label of the elastic type, and an unknown field returns
    // its own key, so a label is available in both cases.
    EXPECT_EQ(label_field("no_such_type", "diameter"), label_field("elastic", "diameter"));
    EXPECT_EQ(label_field("rect_concrete", "zzz"), "zzz");
}

}  // namespace
}  // namespace kelvara::core::section_props
