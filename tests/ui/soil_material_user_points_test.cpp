// The user p-y points of the soil material dialog without its table: rows
// from stored points, the next row, the rows stored back and the strict
// reading of the cells at OK.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "soil_material_test_support.h"
#include "drawing/common/number_text.h"
#include "ui/dialogs/soil_material/user_points.h"

namespace kelvara::ui::dialogs::soil_material {
namespace {

using namespace test;

// Follows a curve's points from a stored Value to rows, on to a further row, back to a Value, and
// from cell texts to numbers. Reading stored points skips what it cannot use and clears a flag,
// while reading cells throws ValueError at the first bad row. Doubles are compared exactly, so a
// value rounded on the way through its shown text would fail. The helper here turns rows into
// plain pairs that can be compared with a literal list.
std::vector<std::pair<double, double>> plain(const std::vector<CurvePoint>& rows) {
    std::vector<std::pair<double, double>> out;
    for (const CurvePoint& p : rows) out.emplace_back(p.x.value(), p.y.value());
    return out;
}

TEST(SoilUserPoints, StoredPointsThatCannotBeReadAreSkippedInOrder) {
    // Four of the nine entries drop out: the pair with one number, the one with a letter for x,
    // the empty Value and the map without y. Of the five kept, the last has its x read from text,
    // its negative y left alone and its third item ignored.
    const Value stored(List{
        Value(List{Value(0), Value(0)}),
        Value(List{Value(0.01), Value(5)}),
        Value(List{Value(0.02)}),
        Value(List{Value("a"), Value(7.0)}),
        Value(),
        Value(List{Value(0.03), Value(9)}),
        Value(Map{{"x", Value(0.04)}, {"y", Value(11.0)}}),
        Value(Map{{"x", Value(0.05)}}),
        Value(List{Value("0.06"), Value(-2.0), Value("extra")}),
    });
    const StoredPoints read = points_from_stored(&stored);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(plain(read.rows), (std::vector<std::pair<double, double>>{
                                    {0.0, 0.0}, {0.01, 5.0}, {0.03, 9.0}, {0.04, 11.0}, {0.06, -2.0}}));

    const Value whole = pairs({{0.0, 0.0}, {0.01, 5.0}});
    EXPECT_TRUE(points_from_stored(&whole).complete);
    // Nothing stored, as a null pointer or an empty Value, counts as complete because no point was
    // lost. Text in place of a list does not.
    EXPECT_TRUE(points_from_stored(nullptr).complete);
    EXPECT_TRUE(points_from_stored(nullptr).rows.empty());
    const Value none;
    EXPECT_TRUE(points_from_stored(&none).complete);
    const Value text("0,0;1,1");
    EXPECT_FALSE(points_from_stored(&text).complete);
}

TEST(SoilUserPoints, TheNextRowStepsOnFromTheLastOne) {
    // The expected steps fit a quarter of the last x, but at least 0.001 in SI and 0.1 in US: 0.02
    // goes to 0.025, while 0.2 in US goes up by 0.1 and not 0.05. The load is carried over
    // unchanged.
    struct Case {
        std::vector<CurvePoint> rows;
        const char* units;
        double x, y;
    } cases[] = {
        {{}, "SI", 0.0, 0.0},
        {{{0.0, 0.0}}, "SI", 0.001, 0.0},
        {{{0.0, 0.0}, {0.001, 0.0}}, "SI", 0.002, 0.0},
        {{{0.004, 12.5}}, "SI", 0.005, 12.5},
        {{{0.02, 30.0}}, "SI", 0.025, 30.0},
        {{{0.2, 500.0}}, "US", 0.2 + 0.1, 500.0},
        // The last row, whatever came before; a negative or NaN deflection
        // counts as zero.
        {{{9.0, 1.0}, {-4.0, 3.0}}, "SI", 0.001, 3.0},
        {{{std::numeric_limits<double>::quiet_NaN(), 2.0}}, "US", 0.1, 2.0},
    };
    for (const Case& c : cases) {
        const CurvePoint p = next_point(c.rows, c.units);
        // The comparison is exact, which is why the US case is written as 0.2 + 0.1: that sum is
        // not the same double as 0.3.
        EXPECT_EQ(p.x.value(), c.x);
        EXPECT_EQ(p.y.value(), c.y);
    }
}

TEST(SoilUserPoints, RowsAreStoredAsPairsOfReals) {
    EXPECT_EQ(points_value({}), Value(List{}));
    EXPECT_EQ(points_value({{0.0, 0.0}, {0.0123456789, 5.5}}),
              Value(List{Value(List{Value(0.0), Value(0.0)}), Value(List{Value(0.0123456789), Value(5.5)})}));
    EXPECT_TRUE(same_points({{0.0, 1.0}, {2.0, 3.0}}, {{0.0, 1.0}, {2.0, 3.0}}));
    // Equal leading rows are not enough; the lengths must match too.
    EXPECT_FALSE(same_points({{0.0, 1.0}}, {{0.0, 1.0}, {2.0, 3.0}}));
    EXPECT_FALSE(same_points({{0.0, 1.0}, {2.0, 3.5}}, {{0.0, 1.0}, {2.0, 3.0}}));
}

TEST(SoilUserPoints, UntouchedCellsGiveTheHeldValueAndEditedCellsTheTypedOne) {
    const double fine = 0.0123456789;
    // Shows that the cell's text loses digits. Without that, parsing the text would give the held
    // value anyway and the first row below would prove nothing.
    ASSERT_EQ(drawing::common::fmt_num(fine), drawing::common::fmt_num(0.0123457));
    const QString shown = drawing::common::fmt_num(fine);
    // The first row's texts equal the format of their held values, so the full doubles come back.
    // In the second, 0.02 wins over the held 0.5, and a decimal comma is accepted. In the third,
    // spaces round the number are dropped.
    const auto read = read_point_cells({
        {PointCell{shown, fine}, PointCell{drawing::common::fmt_num(12.3456789), 12.3456789}},
        // Typed: read as typed, whatever the row holds.
        {PointCell{QStringLiteral("0.02"), 0.5}, PointCell{QStringLiteral("1,5"), 3.0}},
        // A row the table has no record for any more is read from its text.
        {PointCell{QStringLiteral(" 0.03 "), std::nullopt}, PointCell{QStringLiteral("7"), std::nullopt}},
    });
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0][0], fine);
    EXPECT_EQ(read[0][1], 12.3456789);
    EXPECT_EQ(read[1][0], 0.02);
    EXPECT_EQ(read[1][1], 1.5);
    EXPECT_EQ(read[2][0], 0.03);
    EXPECT_EQ(read[2][1], 7.0);
}

TEST(SoilUserPoints, TheFirstBadCellNamesItsRow) {
    const PointCell good{QStringLiteral("1"), 1.0};
    struct Case {
        PointCell bad;
        const char* why;
    } cases[] = {
        {PointCell{QStringLiteral("abc"), 1.0}, "text"},
        {PointCell{QStringLiteral(""), 1.0}, "blank"},
        {PointCell{QStringLiteral("-1"), 1.0}, "negative"},
        {PointCell{QStringLiteral("nan"), 1.0}, "not a number"},
        {PointCell{QStringLiteral("inf"), 1.0}, "infinite"},
        {PointCell{QStringLiteral("1e999"), 1.0}, "beyond the range of a double"},
        {PointCell{std::nullopt, 1.0}, "no item"},
        // A stored value that no cell may hold fails as well.
        {PointCell{drawing::common::fmt_num(-2.0), -2.0}, "negative as stored"},
    };
    for (const Case& c : cases) {
        try {
            // The bad cell is the y of row 2 and the x of row 3, so the message must name the
            // earlier row, counted from 1. The held 1.0 must not stand in for a bad text.
            read_point_cells({{good, good}, {good, c.bad}, {c.bad, good}});
            ADD_FAILURE() << c.why << ": no error";
        } catch (const core::ValueError& e) {
            EXPECT_STREQ(e.what(), "Row 2 contains an invalid value.") << c.why;
        }
    }
    EXPECT_TRUE(read_point_cells({}).empty());

    // Here the rows are already numbers, with no cell text, and the message is the same: the y of
    // -1 is reported as row 3.
    EXPECT_NO_THROW(check_points({{0.0, 0.0}, {1.0, 2.0}}));
    try {
        check_points({{0.0, 0.0}, {1.0, 2.0}, {0.5, -1.0}});
        ADD_FAILURE() << "no error";
    } catch (const core::ValueError& e) {
        EXPECT_STREQ(e.what(), "Row 3 contains an invalid value.");
    }
}

}  // namespace
}  // namespace kelvara::ui::dialogs::soil_material
