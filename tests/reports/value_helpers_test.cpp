// How stored values reach the page: suffixes, depth and display cells,
// flags as words, values with units and the stiffness reactions.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/base/value.h"
#include "reports/content/value_helpers.h"

namespace kelvara::reports {
namespace {

using core::List;
using core::Value;

// header_suffix() brings its own leading space and parentheses, so it can be appended straight to
// a label, while suffix() gives the bare unit. "depth" and "length" are separate keys: in US units
// the first is feet and the second inches, so swapping them would mislabel a column.
TEST(ReportUnits, HeaderSuffixesFollowTheUnitSystem) {
    const ReportUnits si("SI", ".");
    const ReportUnits us("US", ".");
    EXPECT_EQ("Top" + si.header_suffix("depth"), "Top (m)");
    EXPECT_EQ("Top" + us.header_suffix("depth"), "Top (ft)");
    EXPECT_EQ("Deflection limit" + si.header_suffix("length"), "Deflection limit (m)");
    EXPECT_EQ("Deflection limit" + us.header_suffix("length"), "Deflection limit (in)");
    // A key the unit table does not hold leaves the label bare.
    EXPECT_EQ("Ratio" + si.header_suffix("ratio"), "Ratio");
    EXPECT_EQ(us.suffix("force"), "lbs");
    EXPECT_EQ(si.suffix("moment"), "kN·m");
    EXPECT_EQ(si.suffix("ratio"), "");
}

// One stored value and the cell expected from it. is_num says whether the cell must hold a Num or
// some other alternative, which the printed text alone cannot show.
struct DepthCase {
    const char* units;
    Value v;
    const char* text;
    bool is_num;
};

// US depths are stored in inches and shown in feet: 120 / 12 gives "10", and the text "12.5" is
// parsed first, then 12.5 / 12 prints as "1.04167". SI depths pass unchanged. What is not a number
// becomes a text cell: none is empty, NaN is a dash, and a list is printed as it stands.
TEST(ReportUnits, DepthCellsAreInTheDepthDisplayUnit) {
    const std::vector<DepthCase> cases = {
        {"US", Value(120), "10", true},
        {"SI", Value(120), "120", true},
        {"US", Value(120.0), "10", true},
        {"US", Value("12.5"), "1.04167", true},
        {"SI", Value(2.5), "2.5", true},
        {"US", Value(), "", false},
        {"US", Value("n/a"), "n/a", false},
        {"SI", Value(std::numeric_limits<double>::quiet_NaN()), "\u2014", false},
        {"SI", Value(List{1, 2}), "[1, 2]", false},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + core::repr(c.v));
        const Cell cell = ReportUnits(c.units, ".").depth(c.v);
        EXPECT_EQ(cell_text(cell), c.text);
        EXPECT_EQ(std::holds_alternative<Num>(cell), c.is_num);
    }
    // raw carries the converted 10.0, not the stored 120, so code that takes the number from the
    // cell gets the same unit as the printed text.
    const Cell ten = ReportUnits("US", ".").depth(Value(120));
    EXPECT_EQ(std::get<Num>(ten).raw, 10.0);
    EXPECT_EQ(cell_text(ReportUnits("SI", ",").depth(Value(2.5))), "2,5");
}

// In US units force_k and moment_k divide by a thousand, so 1000 shows as "1" and 2500.0 as "2.5",
// while SI leaves 1000 alone.
TEST(ReportUnits, MomentCurvatureValuesAreInTheirDisplayUnits) {
    const ReportUnits us("US", ".");
    const ReportUnits si("SI", ".");
    EXPECT_EQ(cell_text(us.display(Value(1000), "force_k")), "1");
    EXPECT_EQ(cell_text(us.display(Value(2500.0), "moment_k")), "2.5");
    EXPECT_EQ(cell_text(si.display(Value(1000), "force_k")), "1000");
    // Unlike depth(), display() does not convert a number held as text: "1000" stays "1000" in US
    // units.
    EXPECT_EQ(cell_text(us.display(Value("1000"), "force_k")), "1000");
    EXPECT_EQ(cell_text(us.display(Value("abc"), "stress_k")), "abc");
    EXPECT_EQ(cell_text(us.display(Value(), "ei_k")), "");
    // A flag is left as it is by the conversion and printed as a number.
    EXPECT_EQ(cell_text(us.display(Value(true), "force_k")), "1");
}

// The space appears just when both number and unit are there; with one of them empty the other
// stands alone, and with both empty the result is empty. A text that is no number still gets its
// unit.
TEST(ReportUnits, ValueTextJoinsTheNumberAndItsUnit) {
    const ReportUnits si("SI", ".");
    EXPECT_EQ(si.value_text(Value(), "rad"), "rad");
    EXPECT_EQ(si.value_text(Value(2.5), ""), "2.5");
    EXPECT_EQ(si.value_text(Value(2.5), "kN"), "2.5 kN");
    EXPECT_EQ(si.value_text(Value(), ""), "");
    EXPECT_EQ(si.value_text(Value("abc"), "kN"), "abc kN");
    EXPECT_EQ(ReportUnits("SI", ",").value_text(Value(2.5), "kN"), "2,5 kN");
}

// A list counts by its length and not by its contents, so List{0} is "yes" although 0 itself is
// "no".
TEST(YesNo, FollowsTheUsualTruthRule) {
    const std::vector<std::pair<Value, const char*>> cases = {
        {Value(0), "no"},   {Value(""), "no"},  {Value(), "no"},       {Value(false), "no"},
        {Value(List{}), "no"}, {Value(0.0), "no"}, {Value(1), "yes"},   {Value("x"), "yes"},
        {Value(true), "yes"},  {Value(-2.5), "yes"}, {Value(List{0}), "yes"},
    };
    for (const auto& [v, word] : cases) {
        SCOPED_TRACE(core::repr(v));
        EXPECT_EQ(yes_no(v), word);
    }
}

// The sign is dropped after multiplying: |-2 * 3| = 6, and the text "-3" is parsed, so |2 * -3| =
// 6 as well. A missing factor on either side gives no result instead of zero. Text that is no
// number and a value of the wrong type raise different errors.
TEST(HeadReaction, IsTheMagnitudeOfTheProductOrNone) {
    EXPECT_EQ(head_reaction(Value(-2.0), Value(3.0)), 6.0);
    EXPECT_EQ(head_reaction(Value(2), Value("-3")), 6.0);
    EXPECT_EQ(head_reaction(Value(), Value(3.0)), std::nullopt);
    EXPECT_EQ(head_reaction(Value(3.0), Value()), std::nullopt);
    EXPECT_THROW(head_reaction(Value("abc"), Value(3.0)), core::ValueError);
    EXPECT_THROW(head_reaction(Value(List{1}), Value(3.0)), core::TypeError);
}

// label is optional so that an unknown load type is expected to have no label at all, which
// differs from an empty one.
struct ConditionCase {
    const char* units;
    std::int64_t load_type;
    std::optional<std::string> label;
    const char* unit1;
    const char* unit2;
};

// The label depends on the load type alone, the units on the unit system too. unit1 belongs to the
// part before the plus and unit2 to the part after it: type 4, "y + M", gives "m" and "kN·m" in
// SI. Types 0 and 6 lie just outside the range 1 to 5 and yield no label and empty units.
TEST(HeadCondition, LabelsAndUnitsByLoadType) {
    const std::vector<ConditionCase> cases = {
        {"SI", 1, "V + M", "kN", "kN·m"},
        {"SI", 2, "V + slope", "kN", "rad"},
        {"SI", 3, "V + rot. stiffness", "kN", "kN·m/rad"},
        {"SI", 4, "y + M", "m", "kN·m"},
        {"SI", 5, "y + slope", "m", "rad"},
        {"US", 1, "V + M", "lbs", "in·lbs"},
        {"US", 3, "V + rot. stiffness", "lbs", "in·lbs/rad"},
        {"US", 4, "y + M", "in", "in·lbs"},
        {"SI", 0, std::nullopt, "", ""},
        {"SI", 6, std::nullopt, "", ""},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + std::to_string(c.load_type));
        const HeadCondition h = head_condition(ReportUnits(c.units, "."), c.load_type);
        EXPECT_EQ(h.label, c.label);
        EXPECT_EQ(h.unit1, c.unit1);
        EXPECT_EQ(h.unit2, c.unit2);
    }
}

}  // namespace
}  // namespace kelvara::reports
