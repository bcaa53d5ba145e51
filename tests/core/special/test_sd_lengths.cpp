// The section lengths of the shear-demand analysis and the movement table
// cut at one section length.
#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/special/sd_lengths.h"

namespace kelvara::core::special {
namespace {

using V = std::vector<double>;

// The increment defaults to zero because only method 1 rows below pass one.
SpecialAnalyses sp_(std::int64_t method_id, std::int64_t n, double lo, double hi, double inc = 0.0) {
    SpecialAnalyses sp;
    sp.sd_length_method = method_id;
    sp.sd_n_lengths = n;
    sp.sd_min_len = lo;
    sp.sd_max_len = hi;
    sp.sd_increment = inc;
    return sp;
}

TEST(ShearDemandLengths, EquallySpaced) {
    V twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back(i);
    EXPECT_EQ(shear_demand_lengths(SpecialAnalyses{}, 20.0), twenty);
    EXPECT_EQ(shear_demand_lengths(sp_(0, 3, 0.0, 10.0), 99.0), (V{3.3333333333333335, 6.666666666666666, 10.0}));
    EXPECT_EQ(shear_demand_lengths(sp_(0, 4, 2.0, 5.0), 99.0), (V{2, 3, 4, 5}));
    for (std::int64_t n : {1, 0, -3}) EXPECT_EQ(shear_demand_lengths(sp_(0, n, 2.0, 5.0), 99.0), V{5.0});
    EXPECT_EQ(shear_demand_lengths(sp_(5, 4, 2.0, 5.0), 99.0), (V{2, 3, 4, 5}));
    // A reversed range is kept and runs downwards.
    EXPECT_EQ(shear_demand_lengths(sp_(0, 3, 5.0, 1.0), 99.0), (V{5, 3, 1}));
}

TEST(ShearDemandLengths, ByIncrement) {
    EXPECT_EQ(shear_demand_lengths(sp_(1, 0, 0.0, 0.0, 0.0), 12.0), V{12.0});
    EXPECT_EQ(shear_demand_lengths(sp_(1, 0, 0.0, -4.0, -1.0), 12.0), V{-4.0});
    // The third length, 3 * 0.1, lands just above 0.3 in floating point and must still be kept, so
    // the end check needs a tolerance.
    EXPECT_EQ(shear_demand_lengths(sp_(1, 0, 0.0, 0.3, 0.1), 12.0), (V{0.1, 0.2, 0.30000000000000004}));
    // The next step would be 3.5, past the maximum, and 3.0 itself is not appended.
    EXPECT_EQ(shear_demand_lengths(sp_(1, 0, 0.5, 3.0, 1.0), 12.0), (V{0.5, 1.5, 2.5}));
    // The full range would need 100000 lengths; the list is cut at 9999, so it ends near 9.999
    // rather than at 100.
    const V many = shear_demand_lengths(sp_(1, 0, 0.0, 100.0, 0.001), 12.0);
    ASSERT_EQ(many.size(), 9999u);
    EXPECT_EQ(many.back(), 9999 * 0.001);
}

TEST(ShearDemandLengths, ManualList) {
    SpecialAnalyses sp = sp_(2, 0, 0.0, 0.0);
    sp.sd_lengths = {5, 0, -1, 2.0, "5"};
    // Values of zero or less are dropped, numeric text is read as a number, and the rest is sorted
    // with duplicates kept.
    EXPECT_EQ(shear_demand_lengths(sp, 1.0), (V{2, 5, 5}));
    sp.sd_lengths = {};
    EXPECT_EQ(shear_demand_lengths(sp, 1.0), V{});
    sp.sd_lengths = {1.0, "deep"};
    EXPECT_THROW(shear_demand_lengths(sp, 1.0), ValueError);
}

TEST(SdMovementProfile, CutAtSectionLength) {
    using T = std::vector<MovementPoint>;
    const T movements{{0, 10}, {4, 6}, {10, 0}};
    // The cut adds an interpolated point: 10 + (6 - 10) * 2/4 = 8. A cut on a table depth adds no
    // second point, and one past the last depth does not extrapolate.
    EXPECT_EQ(special::detail::sd_movement_profile(movements, 2), (T{{0, 10}, {2, 8.0}}));
    EXPECT_EQ(special::detail::sd_movement_profile(movements, 4), (T{{0, 10}, {4, 6}}));
    EXPECT_EQ(special::detail::sd_movement_profile(movements, 12), movements);
    EXPECT_EQ(special::detail::sd_movement_profile(movements, 0), T{});
    EXPECT_EQ(special::detail::sd_movement_profile(movements, -1), T{});
    EXPECT_EQ(special::detail::sd_movement_profile(T{{3, 5}}, 7), (T{{3, 5}}));
    // A cut at or above the first depth leaves nothing.
    EXPECT_EQ(special::detail::sd_movement_profile(T{{3, 5}}, 3), T{});
    EXPECT_EQ(special::detail::sd_movement_profile(T{}, 3), T{});
}

}  // namespace
}  // namespace kelvara::core::special
