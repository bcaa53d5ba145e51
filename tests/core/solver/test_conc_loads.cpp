/*
 * Checks how a concentrated force or couple is spread over the nodes of a pile and turned into
 * right-hand-side entries. Node weights for a position counted in elements are tested first, then
 * the entries, whose couple values follow from those weights. The order of the entries is compared
 * as well as their values, so a reordering that keeps the sums still fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/base/errors.h"
#include "core/base/settings.h"
#include "core/solver/conc_loads.h"
#include "core/solver/switches.h"

namespace kelvara::core::solver {
namespace {

using Weights = std::vector<std::pair<std::int64_t, double>>;

void matched(const Weights& got, const Weights& want, const char* label) {
    ASSERT_EQ(got.size(), want.size()) << label;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, want[i].first) << label;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-15) << label;
    }
}

TEST(BoxWeights, IntensityAndPhysicalWeightsWithTenElements) {
    struct Scenario {
        const char* label;
        double s;
        Weights intensity, physical;
    } cases[] = {
        {"on a node", 1.0, {{1, 1.0}}, {{1, 1.0}}},
        {"half-way", 4.5, {{4, 0.5}, {5, 0.5}}, {{4, 0.5}, {5, 0.5}}},
        {"between", 4.3, {{4, 0.7}, {5, 0.3}}, {{4, 0.7}, {5, 0.3}}},
        {"head node", 0.0, {{0, 2.0}}, {{0, 1.0}}},
        {"near the head", 0.25, {{0, 1.5}, {1, 0.25}}, {{0, 0.75}, {1, 0.25}}},
        {"half an element down", 0.5, {{0, 1.0}, {1, 0.5}}, {{0, 0.5}, {1, 0.5}}},
        {"wholly above the head", -2.0, {{0, 2.0}}, {{0, 1.0}}},
        {"near the tip", 9.5, {{9, 0.5}, {10, 1.0}}, {{9, 0.5}, {10, 0.5}}},
        {"tip node", 10.0, {{10, 1.0}}, {{10, 0.5}}},
        {"below the tip", 10.5, {}, {}},
    };
    for (const Scenario& k : cases) {
        matched(conc_box_weights(k.s, 10), k.intensity, k.label);
        matched(conc_box_weights(k.s, 10, true), k.physical, k.label);
    }
    EXPECT_THROW(conc_box_weights(std::numeric_limits<double>::quiet_NaN(), 10), ValueError);
    // Far beyond the range of std::int64_t, so it must be ruled out before any conversion to a
    // node index.
    EXPECT_TRUE(conc_box_weights(1e300, 10).empty());
}

struct TableRow {
    std::int64_t row;
    double v;
};

void matched(const detail::ConcContributions& k, const std::vector<TableRow>& want, const char* label) {
    ASSERT_EQ(k.ii.size(), want.size()) << label;
    ASSERT_EQ(k.vv.size(), want.size()) << label;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(k.ii[i], want[i].row) << label << " #" << i;
        EXPECT_DOUBLE_EQ(k.vv[i], want[i].v) << label << " #" << i;
    }
}

// Every entry on the grid gives its lateral force first, also a zero one.
TEST(ConcRhs, ContributionsInApplicationOrder) {
    const double h = 0.5, h3 = (h * h) * h;
    const double F = 8.0 / h;  // couple 8.0 as forces 8/h
    // Node n is row n + 2. +F acts half an element above the couple, -F half an element below: 4.5
    // feeds rows 6 and 7, 5.5 feeds rows 7 and 8.
    std::vector<ConcLoad> couple_mid{{5, 0.0, 8.0, std::nullopt}};
    matched(conc_rhs_ordered(&couple_mid, 10, h),
          {{7, 0.0}, {6, 0.5 * F * h3}, {7, 0.5 * F * h3}, {7, -0.5 * F * h3}, {8, -0.5 * F * h3}}, "couple at node 5");
    std::vector<ConcLoad> couple_head{{0, 0.0, 8.0, 0.0}};
    matched(conc_rhs_ordered(&couple_head, 10, h), {{2, 0.0}, {2, 2.0 * F * h3}, {2, -1.0 * F * h3}, {3, -0.5 * F * h3}},
          "couple at the head");
    // The -F at 10.5 is below the tip and gets no weight, so only the +F at 9.5 leaves entries.
    std::vector<ConcLoad> couple_tip{{10, 0.0, 8.0, 10.0}};
    matched(conc_rhs_ordered(&couple_tip, 10, h), {{12, 0.0}, {11, 0.5 * F * h3}, {12, 1.0 * F * h3}}, "couple at the tip");
    std::vector<ConcLoad> force{{3, 40.0, 0.0, std::nullopt}, {12, 7.0, 0.0, std::nullopt}};
    matched(conc_rhs_ordered(&force, 10, h), {{5, 40.0 * h3}}, "force outside the grid is dropped");
    std::vector<ConcLoad> outer{{-1, 7.0, 8.0, 0.0}};
    matched(conc_rhs_ordered(&outer, 10, h), {{2, 2.0 * F * h3}, {2, -1.0 * F * h3}, {3, -0.5 * F * h3}},
          "a couple of an entry outside the grid still acts");
    EXPECT_TRUE(conc_rhs_ordered(nullptr, 10, h).ii.empty());
    std::vector<ConcLoad> vacant;
    EXPECT_TRUE(conc_rhs_ordered(&vacant, 10, h).vv.empty());
}

TEST(ConcRhs, ThreeAndFourValueEntriesAgree) {
    // Without a fourth value the couple acts at the entry's own node, here 4.
    std::vector<ConcLoad> three{{4, 3.0, -5.0, std::nullopt}}, four{{4, 3.0, -5.0, 4.0}};
    const auto a = conc_rhs_ordered(&three, 10, 0.3), b = conc_rhs_ordered(&four, 10, 0.3);
    EXPECT_EQ(a.ii, b.ii);
    EXPECT_EQ(a.vv, b.vv);
}

TEST(ConcRhs, LinearSplitWithTheBoxLawOff) {
    settings::ScopedOverride o(CONC_BOX, false);
    const double h = 1.0;
    std::vector<ConcLoad> c{{0, 0.0, 2.0, 0.0}};  // moved to t = 1.0
    matched(conc_rhs_ordered(&c, 10, h), {{2, 0.0}, {2, 1.0}, {3, 1.0}, {3, -1.0}, {4, -1.0}}, "couple at the head, linear");
}

}  // namespace
}  // namespace kelvara::core::solver
