// Registry-described input as report rows: unit suffixes, the printed cell
// of one stored value and whether it is listed, shape-dependent labels,
// tapered rows and sub-table tables.
#include "reports/content/field_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/sections/registry.h"

namespace kelvara::reports {
namespace {

using core::List;
using core::Map;
using core::Value;
using core::fieldspec::Choice;
using core::fieldspec::FieldKind;
using core::fieldspec::FieldSpec;
using core::fieldspec::TableSpec;
using core::fieldspec::TypeSpec;

// "num:" or "text:" before the printed text, so that a Num and a text with
// the same print are told apart.
std::string describe(const Cell& c) {
    // Anything that is not a Num gets the text prefix, so a tapered print such as 600 → 450 counts
    // as text even though it shows two numbers. The expected strings in the tables below therefore
    // check the type of the cell and its print in one comparison.
    return (std::holds_alternative<Num>(c) ? "num:" : "text:") + cell_text(c);
}

// The suffix brings its own leading space and brackets, ready to be appended to a label; an empty
// key must give an empty string, not empty brackets. The degree and percent signs come out as they
// are, while the named quantities change with the unit system.
TEST(FieldRows, UnitSuffix) {
    struct Case {
        const char* units;
        const char* key;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"SI", "stress", " (kPa)"},       {"US", "stress", " (psi)"},      {"SI", "length_small", " (mm)"},
        {"US", "length_small", " (in)"},  {"SI", "\u00B0", " (\u00B0)"},   {"US", "%", " (%)"},
        {"SI", "", ""},                   {"US", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.key);
        EXPECT_EQ(unit_suffix(c.units, c.key), c.expected);
    }
}

// Print and listing are two separate results: a zero still prints as 0 though it is not listed,
// and a not-a-number prints as a dash yet is listed.
TEST(FieldRows, FieldValueCellAndShow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Whatever is stored in a flag comes out as yes or no by whether it counts as true: 2 gives
    // yes, while empty text and an absent value give no.
    const FieldSpec flag{.key = "f", .label = "Flag", .kind = FieldKind::Bool};
    const FieldSpec length{.key = "d", .label = "D", .unit = "length_small"};
    // Unlike length_small, this unit is converted for display in US units: 240 / 12 = 20. In SI
    // the stored 240 is printed unchanged.
    const FieldSpec depth{.key = "z", .label = "Z", .unit = "depth"};
    const FieldSpec whole{.key = "n", .label = "N", .kind = FieldKind::Int};
    // Whole, text and real choice values together show how strict the match is: a stored 1 finds
    // "one", but a stored 1.0 does not and falls back to its own print, 1.0. A value that matches
    // no choice is still listed, so nothing the user entered disappears from the report.
    const FieldSpec choice{.key = "c", .label = "C", .kind = FieldKind::Choice,
                           .choices = {Choice{1, "one"}, Choice{"two", "Two"}, Choice{2.5, "two and a half"}}};
    // The choice value is the text "1" here, and a stored whole number 1 must still find it.
    const FieldSpec text_choice{.key = "t", .label = "T", .kind = FieldKind::Choice, .choices = {Choice{"1", "One"}}};
    struct Case {
        const char* name;
        // A reference, so it has to name one of the specs declared above; a temporary written
        // inside a row would be gone before the loop reads it.
        const FieldSpec& field;
        const char* units;
        Value value;
        const char* cell;
        bool show;
    };
    // Text that reads as a number becomes a Num, with padding and exponent accepted: " -3e2 "
    // gives -300. Other text is kept as typed, and blank text keeps its spaces in the cell but is
    // not listed. Negative zero must lose its sign.
    const std::vector<Case> cases = {
        {"flag true", flag, "SI", true, "text:yes", true},
        {"flag false", flag, "SI", false, "text:no", false},
        {"flag absent", flag, "SI", Value(), "text:no", false},
        {"flag as number", flag, "SI", 2, "text:yes", true},
        {"flag as empty text", flag, "SI", "", "text:no", false},
        {"number zero", length, "SI", 0.0, "num:0", false},
        {"negative zero", length, "SI", -0.0, "num:0", false},
        {"number", length, "SI", 600.0, "num:600", true},
        {"number in a text", length, "SI", "2.5", "num:2.5", true},
        {"padded text number", length, "SI", " -3e2 ", "num:-300", true},
        {"text that is no number", length, "SI", "abc", "text:abc", true},
        {"comma is no separator here", length, "SI", "1,5", "text:1,5", true},
        {"blank text", length, "SI", "   ", "text:   ", false},
        {"absent number", length, "SI", Value(), "text:", false},
        {"not-a-number", length, "SI", nan, "text:\u2014", true},
        {"flag as number", length, "SI", true, "num:1", true},
        {"list", length, "SI", Value(List{1, 2}), "text:[1, 2]", true},
        {"US depth shown in feet", depth, "US", 240.0, "num:20", true},
        {"SI depth unchanged", depth, "SI", 240.0, "num:240", true},
        {"whole number", whole, "US", 7, "num:7", true},
        {"choice by label", choice, "SI", 1, "text:one", true},
        {"whole choice matches text value", text_choice, "SI", 1, "text:One", true},
        {"real does not match whole value", choice, "SI", 1.0, "text:1.0", true},
        {"real choice", choice, "SI", 2.5, "text:two and a half", true},
        {"choice not among choices", choice, "SI", "seven", "text:seven", true},
        {"absent choice", choice, "SI", Value(), "text:", false},
        {"flag choice value", choice, "SI", true, "text:True", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldCell got = field_value(c.field, c.value, ReportUnits(c.units, "."));
        EXPECT_EQ(describe(got.cell), c.cell);
        EXPECT_EQ(got.show, c.show);
    }
}

TEST(FieldRows, DecimalSeparatorOfTheReport) {
    const FieldSpec length{.key = "d", .label = "D", .unit = "length_small"};
    // The separator changes only the print: the cell is still a Num, not a text that happens to
    // contain a comma.
    EXPECT_EQ(describe(field_value(length, 2.5, ReportUnits("SI", ",")).cell), "num:2,5");
}

// The label depends on the type, the field and the other stored parameters together; where no rule
// applies, the field's own label comes back.
TEST(FieldRows, ShapeLabels) {
    const TypeSpec& elastic = core::sections::get("elastic");
    // The pipe rule belongs to this type: the same aisc_family entry given to the elastic type
    // leaves "Section Depth" as it is.
    const TypeSpec& aisc = core::sections::get("aisc_strong");
    const FieldSpec width{.key = "width", .label = "Section Width"};
    const FieldSpec diameter{.key = "diameter", .label = "Section Diameter"};
    const FieldSpec depth{.key = "depth", .label = "Section Depth"};
    struct Case {
        const char* name;
        const TypeSpec& spec;
        const FieldSpec& field;
        Map params;
        const char* expected;
    };
    // Each renaming stands beside a near miss that must not be renamed: "general" changes the
    // diameter but not the width, and Pipe changes the depth but W does not. The family is matched
    // whatever its case.
    const std::vector<Case> cases = {
        {"H shape width", elastic, width, Map{{"structural_shape", "h_strong"}}, "Flange Width"},
        {"AISC weak width", elastic, width, Map{{"structural_shape", "aisc_weak"}}, "Flange Width"},
        {"circular width", elastic, width, Map{{"structural_shape", "circular"}}, "Section Width"},
        {"no shape", elastic, width, Map{}, "Section Width"},
        {"general diameter", elastic, diameter, Map{{"structural_shape", "general"}}, "Equivalent Diameter"},
        {"general width", elastic, width, Map{{"structural_shape", "general"}}, "Section Width"},
        {"pipe family", aisc, depth, Map{{"aisc_family", "Pipe"}}, "Outside Diameter"},
        {"pipe family upper case", aisc, depth, Map{{"aisc_family", "PIPE"}}, "Outside Diameter"},
        {"W family", aisc, depth, Map{{"aisc_family", "W"}}, "Section Depth"},
        {"pipe family on another type", elastic, depth, Map{{"aisc_family", "Pipe"}}, "Section Depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape_label(c.spec, c.field, c.params), c.expected);
    }
}

// Rows become "label = cell" strings in their order, so comparing the whole list also catches a
// row that is extra, missing or misplaced.
std::vector<std::string> describe(const std::vector<PropertyRow>& rows) {
    std::vector<std::string> out;
    for (const PropertyRow& r : rows) out.push_back(r.first + " = " + describe(r.second));
    return out;
}

TEST(FieldRows, SpecRowsListOnlyFieldsThatHoldAValue) {
    // One field for each reason to list or drop a row; only the last has top_bottom set, and its
    // lower value is stored under d_bottom.
    const TypeSpec spec{
        .key = "test",
        .fields =
            {
                {.key = "on", .label = "On", .kind = FieldKind::Bool},
                {.key = "off", .label = "Off", .kind = FieldKind::Bool},
                {.key = "zero", .label = "Zero", .unit = "length_small"},
                {.key = "angle", .label = "Angle", .unit = "\u00B0"},
                {.key = "d", .label = "Diameter", .unit = "length_small", .top_bottom = true},
            },
    };
    using Rows = std::vector<std::string>;
    struct Case {
        const char* name;
        Map params;
        Rows expected;
    };
    // A bottom value makes a tapered row only if it is neither zero nor blank and differs from the
    // top: 600 and 450 give one text cell, while 600.0 and a whole 600 count as equal and leave a
    // plain Num. A zero top alone would drop the row, but a set bottom keeps it, as 0 → 450.
    const std::vector<Case> cases = {
        {"empty params", Map{}, {}},
        {"values",
         Map{{"on", true}, {"off", false}, {"zero", 0.0}, {"angle", 12.5}, {"d", 600.0}},
         {"On = text:yes", "Angle (\u00B0) = num:12.5", "Diameter (mm) = num:600"}},
        {"tapered", Map{{"d", 600.0}, {"d_bottom", 450.0}},
         {"Diameter (mm) \u2014 top \u2192 bottom = text:600 \u2192 450"}},
        {"bottom zero", Map{{"d", 600.0}, {"d_bottom", 0.0}}, {"Diameter (mm) = num:600"}},
        {"bottom equal to top", Map{{"d", 600.0}, {"d_bottom", 600}}, {"Diameter (mm) = num:600"}},
        {"top zero, bottom set", Map{{"d", 0.0}, {"d_bottom", 450.0}},
         {"Diameter (mm) \u2014 top \u2192 bottom = text:0 \u2192 450"}},
        {"bottom only blank", Map{{"d", 600.0}, {"d_bottom", ""}}, {"Diameter (mm) = num:600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(spec_rows(spec, c.params, ReportUnits("SI", "."))), c.expected);
    }
}

TEST(FieldRows, SpecRowsOfARegisteredType) {
    // Registry order and shape label together: width before depth.
    const TypeSpec& elastic = core::sections::get("elastic");
    Map params{{"structural_shape", "h_strong"}, {"width", 300.0}};
    const std::vector<PropertyRow> rows = spec_rows(elastic, params, ReportUnits("SI", "."));
    // Starts as false, so the test fails both when the renamed row is missing and when its value
    // is wrong. Searching by label keeps the test independent of other rows the type may give.
    bool found = false;
    for (const PropertyRow& r : rows)
        if (r.first == "Flange Width (mm)") found = cell_text(r.second) == "300";
    EXPECT_TRUE(found);
}

std::vector<std::vector<std::string>> describe(const std::vector<Row>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const Row& r : rows) {
        // The inner list is added before its cells, so a row without cells still appears as an
        // empty entry and the row count stays true.
        out.emplace_back();
        for (const Cell& c : r) out.back().push_back(describe(c));
    }
    return out;
}

TEST(FieldRows, SpecTables) {
    const TypeSpec spec{
        .key = "ps",
        .tables = {core::sections::STRAND_TABLE(), core::sections::REBAR_TABLE()},
    };
    // The second strand holds only x: its other cells must come out as empty text in their own
    // columns, not shift to the left. The zero y of the first strand stays as a Num 0, although a
    // property row would be left out for it.
    const Map params{
        {"strand_layout", List{Map{{"size", "0.5 in"}, {"x", 240.0}, {"y", 0.0}, {"area", 0.153}},
                               Map{{"x", 12.0}}}},
        {"rebar_layout", List{}},
    };
    using Headers = std::vector<std::string>;
    struct Case {
        const char* units;
        Headers headers;
        const char* x;
    };
    // Only the coordinate headers follow the unit system; the stored 240 is printed unchanged
    // under both, and the strand area keeps in² even in SI.
    const std::vector<Case> cases = {
        {"SI", {"Strand Size", "X Coordinate (mm)", "Y Coordinate (mm)", "Strand Area (in\u00B2)"}, "num:240"},
        {"US", {"Strand Size", "X Coordinate (in)", "Y Coordinate (in)", "Strand Area (in\u00B2)"}, "num:240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const std::vector<Table> tables = spec_tables(spec, params, ReportUnits(c.units, "."), "Section 1");
        // ASSERT rather than EXPECT, because the checks that follow index the first table and must
        // not run on an empty list.
        ASSERT_EQ(tables.size(), 1u);  // the empty rebar list gives no table
        EXPECT_EQ(tables[0].title, "Section 1 \u2014 Strand Sizes and Positions (X-Y from centroid)");
        EXPECT_EQ(tables[0].headers, c.headers);
        const std::vector<std::vector<std::string>> expected = {
            {"text:0.5 in", c.x, "num:0", "num:0.153"},
            {"text:", "num:12", "text:", "text:"},
        };
        EXPECT_EQ(describe(tables[0].rows), expected);
    }
}

TEST(FieldRows, SpecTablesSkipEntriesWithoutRows) {
    const TypeSpec spec{.key = "rc", .tables = {core::sections::REBAR_TABLE()}};
    // An absent value, an empty list, a text and a number must each give no table, without an
    // error for the wrong kind of value.
    for (const Value& stored : {Value(), Value(List{}), Value("rows"), Value(0)}) {
        SCOPED_TRACE(core::str(stored));
        EXPECT_TRUE(spec_tables(spec, Map{{"rebar_layout", stored}}, ReportUnits("SI", "."), "S").empty());
    }
    // Here the key itself is missing from the parameters, which is a different path from a key
    // stored with an absent value.
    EXPECT_TRUE(spec_tables(spec, Map{}, ReportUnits("SI", "."), "S").empty());
}

}  // namespace
}  // namespace kelvara::reports
