// The option rows of a pile section and the bending tables of a
// user-defined nonlinear section.
#include "reports/content/section_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvara::reports {
namespace {

using core::List;
using core::Map;
using core::Value;
using PileSection = core::project::Section;
using RowTexts = std::vector<std::string>;

// Distinguishes only number cells from the rest; a whole-number cell would also be marked "text:".
std::string row_described(const Cell& c) {
    return (std::holds_alternative<Num>(c) ? "num:" : "text:") + cell_text(c);
}

// Writes each option as "name = kind:value", so a wrong name, kind, value or order shows up in one
// list comparison.
RowTexts row_described(const std::vector<PropertyRow>& rows) {
    RowTexts out;
    for (const PropertyRow& r : rows) out.push_back(r.first + " = " + row_described(r.second));
    return out;
}

// Sets only the type and the parameters. Whatever a case leaves out stays absent from the map,
// which is how the defaults are tested.
PileSection section(const char* type, Map params) {
    PileSection s;
    s.type_key = type;
    s.params = std::move(params);
    return s;
}

// This and the next text stop before the value, because both "yes" and "no" are expected in the
// cases.
const std::string SOFT = "Adjust Softening of Moment Curvature = text:";
const std::string CALTRANS = "Compute Equivalent Elastoplastic Moment Curvature (CALTRANS) = text:";
// Complete with its value, since this row is expected only when the option is on.
const std::string ESTIMATE = "Estimate Resistance Factors and Shear Capacity = text:yes";
// The unit is left to the cases, as it changes with the unit system.
const std::string EQD = "Equivalent diameter for p-y calculations";

TEST(SectionOptionRows, ByTypeAndOption) {
    struct Case {
        const char* name;
        PileSection sec;
        const char* units;
        RowTexts expected;
    };
    // Concrete and pipe sections list softening and CALTRANS even when unset, with "yes" and "no"
    // as defaults. The other types show CALTRANS only when it is on, marked as not used, and never
    // show softening. The order is softening, CALTRANS, estimate, diameter, whatever the order of
    // the parameters. A selected diameter is a number where the shape uses it, a remark where it
    // does not, and the stored text where it cannot be read as a number.
    const std::vector<Case> cases = {
        {"concrete without options", section("round_concrete", {}), "SI", {SOFT + "yes", CALTRANS + "no"}},
        {"concrete with options",
         section("round_concrete", {{"adjust_softening", false}, {"caltrans_eq", true}, {"estimate_resistance", 1}}),
         "SI", {SOFT + "no", CALTRANS + "yes", ESTIMATE}},
        {"steel pipe", section("steel_pipe", {{"adjust_softening", true}}), "SI", {SOFT + "yes", CALTRANS + "no"}},
        {"elastic with CALTRANS", section("elastic", {{"caltrans_eq", true}}), "SI",
         {CALTRANS + "yes (not used by this type)"}},
        {"elastic without options", section("elastic", {{"caltrans_eq", false}, {"adjust_softening", true}}), "SI",
         {}},
        {"elastic with moment capacity is no fibre section",
         section("elastic_mcap", {{"plas_mom_cap", 500.0}, {"adjust_softening", true}}), "SI", {}},
        {"user bending never softens",
         section("user_nonlinear", {{"adjust_softening", true}, {"mphi_thrusts", List{Value(List{0.0, List{}})}}}), "SI",
         {}},
        {"estimate after CALTRANS", section("elastic", {{"estimate_resistance", true}, {"caltrans_eq", true}}), "SI",
         {CALTRANS + "yes (not used by this type)", ESTIMATE}},
        {"circular elastic ignores the diameter",
         section("elastic", {{"use_eq_diameter_py", true}, {"eq_diameter_py", 600.0}, {"structural_shape", "circular"}}),
         "SI", {EQD + " (mm) = text:selected, not used for this section shape"}},
        {"rectangular elastic uses it",
         section("elastic",
                 {{"use_eq_diameter_py", true}, {"eq_diameter_py", 600.0}, {"structural_shape", "rectangular"}}),
         "SI", {EQD + " (mm) = num:600"}},
        {"in inches in US",
         section("elastic",
                 {{"use_eq_diameter_py", true}, {"eq_diameter_py", 24}, {"structural_shape", "rectangular"}}),
         "US", {EQD + " (in) = num:24"}},
        {"no tapered form for any shape",
         section("elastic", {{"use_eq_diameter_py", true},
                             {"eq_diameter_py", 600.0},
                             {"eq_diameter_py_bottom", 450.0},
                             {"structural_shape", "rectangular"}}),
         "SI", {EQD + " (mm) = num:600"}},
        {"user bending ignores the diameter",
         section("user_nonlinear", {{"use_eq_diameter_py", true}, {"eq_diameter_py", 600.0}}), "SI",
         {EQD + " (mm) = text:selected, not used for this section shape"}},
        {"unreadable diameter as its text",
         section("round_concrete", {{"use_eq_diameter_py", true}, {"eq_diameter_py", "wide"}}), "SI",
         {SOFT + "yes", CALTRANS + "no", EQD + " (mm) = text:wide"}},
        {"diameter switched off", section("elastic", {{"use_eq_diameter_py", false}, {"eq_diameter_py", 600.0}}),
         "SI", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expected list means that the section has no option rows at all.
        EXPECT_EQ(row_described(section_option_rows(c.sec, ReportUnits(c.units, "."))), c.expected);
    }
}

// The same marking for the rows of a table, keeping rows apart so that a missing cell cannot shift
// into the next row.
std::vector<RowTexts> row_described(const std::vector<Row>& rows) {
    std::vector<RowTexts> out;
    for (const Row& r : rows) {
        // Added before the cells are read, so a row without cells still counts as a row.
        out.emplace_back();
        for (const Cell& c : r) out.back().push_back(row_described(c));
    }
    return out;
}

TEST(UserBendingTables, OneTablePerThrustInStoredOrder) {
    // Four of the eight entries give tables: 500, -250.5, 0 and 7. The plain text, the list with
    // one element, the thrust of 8 with a number in place of its points and the map are skipped.
    // Among the points, a short list, a bare number and the unreadable "x" are dropped, the text
    // "0.004" is read as a number, and a third value is ignored.
    const PileSection sec = section(
        "user_nonlinear",
        {{"mphi_thrusts",
          List{List{500, List{List{0.0, 0.0}, List{0.002, 100.0}, List{"0.004", 150}}},
               Value("not a pair"), List{1000.0},
               List{-250.5, List{List{0.001}, Value(3), List{"x", 1.0}, List{0.001, 20.0, 9.0}}},
               List{0.0, List{}}, List{7.0, Value()}, List{8.0, Value(5)}, Map{{"a", 1}}}}});
    const std::vector<Table> tables = user_bending_tables(sec, ReportUnits("SI", "."), "Section 1");
    const std::string at = "Section 1 \u2014 Nonlinear bending data at axial thrust ";
    // An ASSERT, because the tables are indexed below. They keep the stored order and are not
    // sorted by thrust.
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(tables[0].title, at + "500 (kN)");
    EXPECT_EQ(tables[0].headers,
              (RowTexts{"Curvature (1/m)", "Moment (kN\u00B7m)", "Bending stiffness (kN\u00B7m\u00B2)"}));
    // Stiffness is moment divided by curvature: 100 / 0.002 = 50000 and 150 / 0.004 = 37500. At
    // zero curvature the quotient does not exist, so a dash takes its place.
    EXPECT_EQ(row_described(tables[0].rows), (std::vector<RowTexts>{{"num:0", "num:0", "text:\u2014"},
                                                           {"num:0.002", "num:100", "num:50000"},
                                                           {"num:0.004", "num:150", "num:37500"}}));
    EXPECT_EQ(tables[1].title, at + "-250.5 (kN)");
    EXPECT_EQ(row_described(tables[1].rows), (std::vector<RowTexts>{{"num:0.001", "num:20", "num:20000"}}));
    EXPECT_EQ(tables[2].title, at + "0 (kN)");
    // A thrust with no points still gets its table, with a title and no rows. The same goes for
    // the thrust of 7, whose points are null.
    EXPECT_TRUE(tables[2].rows.empty());
    EXPECT_EQ(tables[3].title, at + "7 (kN)");
    EXPECT_TRUE(tables[3].rows.empty());
}

TEST(UserBendingTables, UnitsAndOtherTypes) {
    // One thrust of 1 with the single point (1, 2). The same parameters serve all types below, so
    // only the type key can explain a different outcome.
    const Map params{{"mphi_thrusts", List{Value(List{1.0, List{Value(List{1.0, 2.0})}})}}};
    const std::vector<Table> us = user_bending_tables(section("user_nonlinear", params), ReportUnits("US", "."), "S");
    ASSERT_EQ(us.size(), 1u);
    // The thrust is printed as stored; the unit system changes only the labels.
    EXPECT_EQ(us[0].title, "S \u2014 Nonlinear bending data at axial thrust 1 (lbs)");
    EXPECT_EQ(us[0].headers,
              (RowTexts{"Curvature (1/in)", "Moment (in\u00B7lbs)", "Bending stiffness (lbs\u00B7in\u00B2)"}));
    for (const char* type : {"elastic", "round_concrete", "elastic_mcap"}) {
        SCOPED_TRACE(type);
        // These types may carry the same data, but the tables belong to the user-defined section
        // alone.
        EXPECT_TRUE(user_bending_tables(section(type, params), ReportUnits("SI", "."), "S").empty());
    }
    // The right type without any stored thrusts gives no table either, rather than an empty one.
    EXPECT_TRUE(user_bending_tables(section("user_nonlinear", {}), ReportUnits("SI", "."), "S").empty());
}

}  // namespace
}  // namespace kelvara::reports
