// Load-level fractions, band note, pushover series and hinge zones.
#include <gtest/gtest.h>

#include <cmath>

#include "core/special/pushover.h"
#include "core/special/pushover_series.h"
#include "core/special/stiffness.h"

namespace kelvara::core::special {
namespace {

TEST(KFracs, LogarithmicTenLevelsAndArithmeticFour) {
    // Level i of ten is 0.1 + 0.9 * log10(i), so i = 2 gives 0.1 + 0.9 * 0.30103 = 0.370927. The
    // steps shrink towards full load.
    const double log10[] = {0.1, 0.370927, 0.5294091, 0.641854, 0.729073, 0.8003361, 0.8605882, 0.912781, 0.9588183, 1.0};
    const auto u = detail::k_fracs(10, 0);
    ASSERT_EQ(u.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(u[i], log10[i], 5e-8) << i;
    EXPECT_EQ(u[0], 0.1);
    EXPECT_EQ(detail::k_fracs(4, 1), (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

TEST(KFracs, OneOrFewerLevelsGiveTheFullValue) {
    // The level count arrives as a double and is truncated: 1.9 counts as one level here, and 2.9
    // as two below.
    for (double n : {1.0, 0.0, -3.0, 1.9}) EXPECT_EQ(detail::k_fracs(n, 0), std::vector<double>{1.0}) << n;
    EXPECT_EQ(detail::k_fracs(2.9, 1), (std::vector<double>{0.5, 1.0}));
}

// Builds table rows whose first value is the deflection; the two ones after it are filler.
std::vector<SpecialResultRow> y_rows(std::initializer_list<double> ys) {
    std::vector<SpecialResultRow> v;
    for (double y : ys) v.emplace_back(List{Value(y), Value(1.0), Value(1.0)});
    return v;
}

TEST(KmatBand, NoteAboveTheThresholdOnly) {
    const Project p;
    // The zero row is left out and the sign ignored, so the smallest deflection is 9e-05 and 1e-05
    // / 9e-05 gives the 11.1 % in the text.
    const auto note = detail::kmat_band(p, y_rows({0.01, -9e-05, 0.0}), 1e-05);
    ASSERT_TRUE(note);
    EXPECT_EQ(*note,
              "Convergence tolerance is 11.1 % of the smallest pile-head deflection in this table. K[2,2] = V/y "
              "with V prescribed, so the leading rows carry iteration residual rather than stiffness. Tighten the "
              "convergence tolerance if you need them.");
    // 1e-05 / 0.002 is 0.5 %, and the note needs a ratio strictly above that.
    EXPECT_FALSE(detail::kmat_band(p, y_rows({0.002}), 1e-05));      // exactly the threshold
    EXPECT_FALSE(detail::kmat_band(p, y_rows({0.0, 0.0}), 1e-05));   // nothing above zero
    EXPECT_FALSE(detail::kmat_band(p, y_rows({1e-9}), 0.0));          // no tolerance
    EXPECT_FALSE(detail::kmat_band(p, {}, 1e-05));
}

struct DispsCase {
    // The count is a double so that fractional counts can be passed as well.
    double dmin, dmax, n;
    std::int64_t dist;
    std::vector<double> expected_value;
};

TEST(PushoverDisps, SeriesToTheBit) {
    // With distribution 1 the steps are equal. With distribution 0 and a zero minimum the series
    // starts at max/n: for four levels that is 0.25, then 0.25 + 0.75 * log(2)/log(4) = 0.625. A
    // count of one or less gives the maximum alone, and a falling range is allowed.
    const DispsCase cases[] = {
        {0.0, 1.0, 5, 1, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {0.0, 0.3, 4, 1, {0.0, 0.09999999999999999, 0.19999999999999998, 0.3}},
        {0.0, 1.0, 4, 0, {0.25, 0.625, 0.8443609377704336, 1.0}},
        {0.0, 0.3, 0, 1, {0.3}},
        {0.0, 0.3, -3, 0, {0.3}},
        {0.0, 0.3, 1, 1, {0.3}},
        {1.0, 0.0, 3, 1, {1.0, 0.5, 0.0}},
    };
    // The comparison is exact, so reordering the arithmetic in the generator can fail this test
    // even when the values agree to fifteen digits.
    for (const auto& k : cases) EXPECT_EQ(detail::gen_pushover_disps(k.dmin, k.dmax, k.n, k.dist, nullptr), k.expected_value) << k.n;
    EXPECT_EQ(detail::gen_pushover_disps(0.0, 0.3, 11, 1, nullptr)[7], 0.21000000000000002);
    // The last value must equal the maximum exactly, without rounding from the logarithm.
    EXPECT_EQ(detail::gen_pushover_disps(0.0, 0.3, 4, 0, nullptr).back(), 0.3);
    const auto lg = detail::gen_pushover_disps(0.1, 2.0, 20, 0, nullptr);
    EXPECT_EQ(lg.front(), 0.1);
    // A nonzero minimum is itself the first value, so the second is 0.1 + 1.9 * log(2)/log(20).
    EXPECT_EQ(lg[1], 0.5396186050035424);
    EXPECT_EQ(lg.back(), 2.0);
    EXPECT_EQ(detail::gen_pushover_disps(0.0, 1.0, 2.9, 1, nullptr).size(), 2u);
}

TEST(PushoverDisps, UserListAsGivenAndEmptyListFallsBack) {
    const List user{Value(3.0), Value(std::int64_t{1}), Value(2.0)};
    // A user list keeps its order and overrides the count of 7; integers in it are read as
    // doubles.
    EXPECT_EQ(detail::gen_pushover_disps(0.0, 1.0, 7, 2, &user), (std::vector<double>{3.0, 1.0, 2.0}));
    const List vacant;
    EXPECT_EQ(detail::gen_pushover_disps(0.0, 1.0, 3, 2, &vacant), (std::vector<double>{0.0, 0.5, 1.0}));
}

TEST(PushoverFactors, DefaultsLogAndUser) {
    SpecialAnalyses sp;
    EXPECT_EQ(pushover_factors(sp),
              (std::vector<double>{0.0, 0.1111111111111111, 0.2222222222222222, 0.3333333333333333,
                                   0.4444444444444444, 0.5555555555555556, 0.6666666666666666,
                                   0.7777777777777778, 0.8888888888888888, 1.0}));
    sp.pushover_distribution = 0;
    sp.pushover_factor_steps = 3;
    // Unlike the displacement series, the logarithmic factors keep a zero minimum as the first
    // value; the middle one is log(2)/log(3).
    EXPECT_EQ(pushover_factors(sp), (std::vector<double>{0.0, 0.6309297535714574, 1.0}));
    sp.pushover_min_factor = 0.5;
    sp.pushover_max_factor = 2.0;
    sp.pushover_factor_steps = 4;
    EXPECT_EQ(pushover_factors(sp), (std::vector<double>{0.5, 1.25, 1.6887218755408673, 2.0}));
    sp.pushover_factor_steps = 0;  // empty count reads as one step: the smallest factor
    EXPECT_EQ(pushover_factors(sp), std::vector<double>{0.5});
    sp.pushover_distribution = 2;
    // An empty user list gives no factors at all, with no fall-back to a computed series as for
    // displacements.
    EXPECT_TRUE(pushover_factors(sp).empty());
    sp.pushover_factors = {Value(0.3), Value(0.1)};
    EXPECT_EQ(pushover_factors(sp), (std::vector<double>{0.3, 0.1}));
}

TEST(HingeZone, CountsSeparateRunsAtThePlateau) {
    // Values within a small margin of the plateau count, and neighbours form one run. Here 20
    // splits the list into two runs. The sign is ignored, and the margin lies between 0.4 % and
    // 0.6 %, since 99.6 counts and 99.4 does not.
    EXPECT_EQ(detail::hinge_zone({100, 99.6, 20, 99.9, 100}, 100.0), 2);
    EXPECT_EQ(detail::hinge_zone({20, 99.6, 99.8, 30}, 100.0), 1);
    EXPECT_EQ(detail::hinge_zone({99.6, 99.6}, 100.0), 1);
    EXPECT_EQ(detail::hinge_zone({-99.6, 20, 99.6}, 100.0), 2);
    EXPECT_EQ(detail::hinge_zone({99.4, 20}, 100.0), 0);
    // Without a positive plateau moment there is nothing to compare with, so the count is zero.
    for (std::optional<double> mp : {std::optional<double>(0.0), std::optional<double>(-5.0), std::optional<double>()})
        EXPECT_EQ(detail::hinge_zone({100, 20, 100}, mp), 0);
}

}  // namespace
}  // namespace kelvara::core::special
