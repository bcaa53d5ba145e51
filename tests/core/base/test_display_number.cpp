// Numbers for display: the exponent repair of the general format and the
// locale's decimal separator.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/display_number.h"

namespace kelvara::core {
namespace {

struct DisplayCase {
    double x;
    const char* spec;
    const char* point_text;
    const char* comma_text;
};

TEST(DisplayNumber, RepairsTheExponentAndUsesTheGivenSeparator) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<DisplayCase> cases = {
        {0.0, "g", "0", "0"},
        {-0.0, "g", "-0", "-0"},
        {1.5, "g", "1.5", "1,5"},
        {123456.0, "g", "123456", "123456"},
        {1234567.0, "g", "1234567", "1234567"},
        {1234567.891, "g", "1234567.891", "1234567,891"},
        {999999.7, "g", "999999.7", "999999,7"},
        {123456789.123456, "g", "123456789.123", "123456789,123"},
        {0.00012345, "g", "0.00012345", "0,00012345"},
        {0.00001234, "g", "1.234e-05", "1,234e-05"},
        {1e14, "g", "100000000000000", "100000000000000"},
        {1e15, "g", "1e+15", "1e+15"},
        {2.5e15, "g", "2.5e+15", "2,5e+15"},
        {12345.678, ".4g", "12346", "12346"},
        {1234567.891, ".4g", "1234568", "1234568"},
        {123.0, ".2g", "123", "123"},
        {0.000123456, ".3g", "0.000123", "0,000123"},
        {123.456, ".2f", "123.46", "123,46"},
        {2.0, ".3f", "2.000", "2,000"},
        {12345.0, ".3e", "12345", "12345"},
        {0.5, ".2e", "0.5", "0,5"},
        {0.0, ".3e", "0", "0"},
        {2e15, ".3e", "2.000e+15", "2,000e+15"},
        {std::numeric_limits<double>::quiet_NaN(), "g", "nan", "nan"},
        {-inf, "g", "-inf", "-inf"},
        // A spec that does not apply to a real: the plain text, with the point.
        {3.7, "d", "3.7", "3.7"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(std::string(c.spec) + " " + c.point_text);
        EXPECT_EQ(display_number(c.x, c.spec, "."), c.point_text);
        EXPECT_EQ(display_number(c.x, c.spec, ","), c.comma_text);
    }
}

TEST(DisplayNumber, SystemSeparatorIsLookedUpOnceAndUsedByDefault) {
    const std::string& point = system_decimal_point();
    EXPECT_FALSE(point.empty());
    EXPECT_EQ(&system_decimal_point(), &point);
    EXPECT_EQ(display_number(1234567.891), display_number(1234567.891, "g", point));
}

}  // namespace
}  // namespace kelvara::core
