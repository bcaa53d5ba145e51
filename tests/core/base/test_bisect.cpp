#include "core/base/bisect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace kelvara::core {
namespace {

// Where a value goes in a sorted table: before every entry equal to it, so
// that a value on a table's point takes the segment that ends there; past
// the end when it is larger than all; and at the start for no number, which
// is less than nothing.
TEST(Bisect, FindsTheFirstEntryNotLessThanTheValue) {
    const std::vector<double> table{1.0, 2.0, 2.0, 3.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        std::size_t at;
    };
    const Case cases[] = {{0.5, 0}, {1.0, 0}, {1.5, 1}, {2.0, 1}, {2.5, 3},
                          {3.0, 3}, {4.0, 4}, {-0.0, 0}, {nan, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(bisect_left(table.data(), table.size(), c.x), c.at);
    }
}

TEST(Bisect, AnEmptyTableOrOneOfOneEntryHasItsEnds) {
    const double one = 5.0;
    EXPECT_EQ(bisect_left(nullptr, 0, 1.0), 0U);
    EXPECT_EQ(bisect_left(&one, 1, 4.0), 0U);
    EXPECT_EQ(bisect_left(&one, 1, 5.0), 0U);
    EXPECT_EQ(bisect_left(&one, 1, 6.0), 1U);
}

}  // namespace
}  // namespace kelvara::core
