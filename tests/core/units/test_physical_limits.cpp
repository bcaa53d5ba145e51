// The sizes past which a value of a quantity is no pile's or soil's, told
// in the unit the project stores the quantity in.
#include "core/units/physical_limits.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "core/units/units.h"

namespace kelvara::core::units {
namespace {

TEST(PhysicalLimits, PerQuantityInTheStoredUnit) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const struct {
        double value;
        const char* quantity;
        const char* system;
        std::optional<std::string> phrase;
    } cases[] = {
        {1e308, "length_small", "SI", "lies past the physical limit of 100000 mm"},
        {-1e308, "length_small", "SI", "lies past the physical limit of 100000 mm"},
        {1e308, "length_small", "US", "lies past the physical limit of 3937.01 in"},
        {100000.0, "length_small", "SI", std::nullopt},
        {tiny, "depth", "SI", "must be 0 or at least 1e-06 m in size"},
        {tiny, "depth", "US", "must be 0 or at least 3.93701e-05 in in size"},
        {0.0, "depth", "SI", std::nullopt},
        {0.5, "depth", "SI", std::nullopt},
        {1e308, "stress", "SI", "lies past the physical limit of 1e+09 kPa"},
        {tiny, "stress", "US", "must be 0 or at least 1.45038e-07 psi in size"},
        {29e6, "stress", "US", std::nullopt},
        {2e8, "stress", "SI", std::nullopt},
        {1e308, "cohesion", "SI", "lies past the physical limit of 1e+09 kPa"},
        {1e-300, "force", "SI", std::nullopt},
        {-5e9, "force", "SI", "lies past the physical limit of 1e+09 kN"},
        // No limits for a quantity without a unit, nor for a literal suffix.
        {1e308, "", "SI", std::nullopt},
        {1e308, "\u00b0", "SI", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(physical_limit_error(c.value, c.quantity, c.system), c.phrase)
            << c.value << " " << c.quantity << " " << c.system;
}

// Every quantity key with a unit has its row, with a stored key whose
// unit is known, and no quantity has two.
TEST(PhysicalLimits, OneRowForEachQuantityWithAUnit) {
    for (const std::string& key : quantity_keys()) {
        int rows = 0;
        for (const PhysicalRange& r : PHYSICAL_RANGES())
            if (r.quantity == key) {
                ++rows;
                EXPECT_FALSE(u("SI", r.stored).empty()) << key;
                EXPECT_GT(r.largest, r.smallest) << key;
            }
        EXPECT_EQ(rows, 1) << key;
    }
}

}  // namespace
}  // namespace kelvara::core::units
