// The report model: number cells, the section table and the block kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/display_number.h"
#include "core/base/numtext.h"
#include "core/base/value.h"
#include "reports/content/report_model.h"

namespace kelvara::reports {
namespace {

using core::List;
using core::Value;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One input with its expected cell, written with a point and with a comma. The raw value is the
// same for both, since the separator affects only the text.
struct CellCase {
    Value v;
    int digits;
    // A Num with this raw value, or a plain text when none.
    std::optional<double> raw;
    const char* point_text;
    const char* comma_text;
};

// Compares one cell with its case. A failed ASSERT leaves only this helper, which protects the
// std::get after it while the caller's loop goes on to the next case.
void expect_cell(const Cell& cell, const CellCase& c, const char* text) {
    if (c.raw) {
        ASSERT_TRUE(std::holds_alternative<Num>(cell)) << cell_text(cell);
        const Num& n = std::get<Num>(cell);
        EXPECT_EQ(n.raw, *c.raw);
        // Needed because 0.0 and -0.0 compare equal; only the sign bit shows that a negative zero
        // has lost its sign.
        EXPECT_EQ(std::signbit(n.raw), std::signbit(*c.raw));
        EXPECT_EQ(n.text, text);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(cell));
        EXPECT_EQ(std::get<std::string>(cell), text);
    }
}

TEST(NumberCell, TurnsEveryValueIntoACellWithEitherSeparator) {
    // The digits limit the significant figures but do not cut the integer part: 1234567.8 at 6
    // digits gives 1234568, and 1234.5678 at 3 gives 1235. Trailing zeros go, and very small or
    // very large values take an exponent. Text that reads as a number becomes a Num, while NaN and
    // the infinities become plain text even when they arrive as numbers.
    const std::vector<CellCase> cases = {
        {Value(), 6, std::nullopt, "", ""},
        {Value("abc"), 6, std::nullopt, "abc", "abc"},
        {Value(""), 6, std::nullopt, "", ""},
        // A comma is no decimal separator on the way in.
        {Value("1,5"), 6, std::nullopt, "1,5", "1,5"},
        {Value(List{1, 2}), 6, std::nullopt, "[1, 2]", "[1, 2]"},
        {Value(0), 6, 0.0, "0", "0"},
        {Value(true), 6, 1.0, "1", "1"},
        {Value(false), 6, 0.0, "0", "0"},
        {Value(" 2.50 "), 6, 2.5, "2.5", "2,5"},
        {Value(2.5), 6, 2.5, "2.5", "2,5"},
        {Value(100.0), 6, 100.0, "100", "100"},
        {Value(123456.789), 6, 123456.789, "123457", "123457"},
        {Value(nan), 6, std::nullopt, "\u2014", "\u2014"},
        {Value(inf), 6, std::nullopt, "\u221E", "\u221E"},
        {Value(-inf), 6, std::nullopt, "\u2212\u221E", "\u2212\u221E"},
        {Value("nan"), 6, std::nullopt, "\u2014", "\u2014"},
        {Value("-inf"), 6, std::nullopt, "\u2212\u221E", "\u2212\u221E"},
        {Value(1234567.8), 6, 1234567.8, "1234568", "1234568"},
        {Value(0.0000123456), 6, 0.0000123456, "1.23456e-05", "1,23456e-05"},
        {Value(0.000015), 6, 0.000015, "1.5e-05", "1,5e-05"},
        {Value(2.5e15), 6, 2.5e15, "2.5e+15", "2,5e+15"},
        {Value(1e20), 6, 1e20, "1e+20", "1e+20"},
        // A negative zero is the zero every other view shows.
        {Value(-0.0), 6, 0.0, "0", "0"},
        {Value(1234.5678), 3, 1234.5678, "1235", "1235"},
        {Value(0.123456789), 3, 0.123456789, "0.123", "0,123"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(core::repr(c.v) + " digits " + std::to_string(c.digits));
        expect_cell(number_cell(c.v, c.digits, "."), c, c.point_text);
        expect_cell(number_cell(c.v, c.digits, ","), c, c.comma_text);
    }
}

TEST(NumberCell, ANumIsReadAgainFromItsRawValue) {
    // The stored text has two decimals, but the new cell is built from the raw value, so the old
    // text leaves no trace in "1235".
    const Num n{1234.5678, "1234.57"};
    const Cell three = number_cell(n, 3, ",");
    ASSERT_TRUE(std::holds_alternative<Num>(three));
    EXPECT_EQ(std::get<Num>(three).raw, 1234.5678);
    EXPECT_EQ(std::get<Num>(three).text, "1235");
    // An infinite raw value turns the Num into plain text, and the std::get below would throw if
    // it were still a Num.
    const Cell infinite = number_cell(Num{-inf, "whatever"}, 6, ".");
    EXPECT_EQ(std::get<std::string>(infinite), "\u2212\u221E");
}

TEST(NumberCell, SystemSeparatorIsTheDefault) {
    // The system's separator differs between machines, so the default is compared with the same
    // call given that separator and not with a fixed text.
    const Cell given = number_cell(Value(1.5), 6, core::system_decimal_point());
    EXPECT_EQ(cell_text(number_cell(Value(1.5))), cell_text(given));
    EXPECT_EQ(cell_text(number_cell(1.5)), cell_text(given));
}

TEST(Num, TextAndDebugFormsAreTheTextAndItsRealIsTheRawValue) {
    // Stored unchanged, without any check against each other.
    const Num n{2.0, "two"};
    EXPECT_EQ(n.str(), "two");
    EXPECT_EQ(n.repr(), "two");
    EXPECT_EQ(static_cast<double>(n), 2.0);
    EXPECT_EQ(cell_text(Cell(n)), "two");
}

TEST(Cell, PrintedFormsOfThePlainKinds) {
    EXPECT_EQ(cell_text(Cell()), "");
    EXPECT_EQ(cell_text(Cell(std::string("Layer 1"))), "Layer 1");
    EXPECT_EQ(cell_text(Cell(std::int64_t{-12})), "-12");
    // A plain double keeps its ".0" here, unlike in number_cell, where 100.0 becomes "100".
    EXPECT_EQ(cell_text(Cell(2.0)), "2.0");
    EXPECT_EQ(cell_text(Cell(0.1)), "0.1");
}

TEST(ReportSections, ElevenKeysInReportOrderWithTheirTitles) {
    struct Expected {
        const char* key;
        const char* title;
        bool needs_results;
    };
    // The order is checked along with the content. A title that starts with "Results" does not
    // settle the flag: only the summary and the profiles need results, while the moment-curvature
    // tables and the p-y curves do not.
    const std::vector<Expected> expected = {
        {"project", "Project Information", false},
        {"options", "Program Options & Settings", false},
        {"sections", "Pile Sections", false},
        {"soils", "Soil Materials & Layers", false},
        {"loads", "Loading", false},
        {"special", "Special Analyses & LRFD", false},
        {"validation", "Validation & Warnings", false},
        {"mcurves", "Results — Moment-Curvature Tables", false},
        {"summary", "Results — Load Case Summary", true},
        {"profiles", "Results — Response Profiles per Load Case", true},
        {"pycurves", "Results — Generated p-y Curves", false},
    };
    const auto& table = report_sections();
    // Stops the test on a different size, since the loop indexes both tables by the same counter.
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(table[i].key, expected[i].key);
        EXPECT_EQ(table[i].title, expected[i].title);
        EXPECT_EQ(table[i].needs_results, expected[i].needs_results);
        EXPECT_EQ(report_section_title(expected[i].key), expected[i].title);
    }
    // An unknown key is an error and does not give an empty title.
    EXPECT_THROW(report_section_title("figures"), core::ValueError);
}

// The word depends only on the type of the block, so two bytes that form no picture are enough for
// an image.
TEST(Block, KindWords) {
    EXPECT_EQ(block_kind(Paragraph{"text"}), "p");
    EXPECT_EQ(block_kind(Heading{"text"}), "h");
    EXPECT_EQ(block_kind(Table{"t", {"A"}, {{Cell(Num{1.0, "1"})}}}), "table");
    EXPECT_EQ(block_kind(Image{"caption", {0x89, 0x50}}), "image");
}

}  // namespace
}  // namespace kelvara::reports
