// The hyperbolic fit of thrust against head deflection.
#include <gtest/gtest.h>

#include <cmath>

#include "core/special/buckling_fit.h"

namespace kelvara::core::special {
namespace {

using special::SpecialResultRow;

// Rows are laid out as the sweep writes them: thrust, head deflection, a filler value here, and
// the flag that the trial was solved.
std::vector<SpecialResultRow> load_rows(std::initializer_list<std::pair<double, double>> pairs) {
    std::vector<SpecialResultRow> rows;
    for (auto [P, y] : pairs) rows.emplace_back(List{P, y, 0.0, true});
    return rows;
}

TEST(HyperbolicBucklingFit, TooFewPointsOrDegenerateGiveNothing) {
    EXPECT_FALSE(hyperbolic_buckling_fit({}));
    EXPECT_FALSE(hyperbolic_buckling_fit(load_rows({{0, 0}, {1, 1}})));
    // Rows at the base row's own thrust give no pair, since the thrust difference they would be
    // divided by is zero; only the row at 6 is left.
    EXPECT_FALSE(hyperbolic_buckling_fit(load_rows({{5, 0}, {5, 1}, {5, 2}, {6, 3}})));  // one pair only
    EXPECT_FALSE(hyperbolic_buckling_fit(load_rows({{0, 2}, {1, 2}, {2, 2}})));          // den zero
    // The unsolved third row drops out, leaving one pair after the base.
    auto rows = load_rows({{0, 0}, {50, 0.1}});
    rows.emplace_back(List{60.0, std::nan(""), std::nan(""), false});
    EXPECT_FALSE(hyperbolic_buckling_fit(rows));
}

TEST(HyperbolicBucklingFit, PointsOnAHyperbola) {
    // The fit is a line through (y - y1) / (P - P1) against y - y1. Here 0.1 / 50 = 0.002 and 0.5
    // / 83.33 = 0.006, so the slope a is 0.004 / 0.4 = 0.01 and the intercept b is 0.001. The
    // asymptote is 1 / a = 100.
    const auto f = hyperbolic_buckling_fit(load_rows({{0.0, 0.0}, {50.0, 0.1}, {200.0 / 3, 0.2}, {250.0 / 3, 0.5}}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->n, 3);
    EXPECT_NEAR(f->a, 0.01, 1e-12);
    EXPECT_NEAR(f->b, 0.001, 1e-12);
    EXPECT_NEAR(f->r2, 1.0, 1e-9);
    ASSERT_TRUE(f->pcr_hyp);
    EXPECT_NEAR(*f->pcr_hyp, 100.0, 1e-8);
    EXPECT_EQ(f->y1, 0.0);
}

TEST(HyperbolicBucklingFit, StraightLineHasNoAsymptote) {
    // Both ratios are 0.5 (1 / 2 and 2 / 4), so the slope is zero and 1 / a has no value. The map
    // still carries the key, with none.
    const auto f = hyperbolic_buckling_fit(load_rows({{0, 0}, {2, 1}, {4, 2}}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->a, 0.0);
    EXPECT_EQ(f->b, 0.5);
    EXPECT_EQ(f->n, 2);
    EXPECT_EQ(f->r2, 1.0);
    EXPECT_FALSE(f->pcr_hyp);
    const Map m = fit_map(*f);
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "b", "y1", "n", "r2", "pcr_hyp"}));
    EXPECT_TRUE(m.at("pcr_hyp").is_none());
    EXPECT_EQ(m.at("n"), Value(2));
}

TEST(HyperbolicBucklingFit, ErrorRowsAreSkippedAndTheFirstRowIsTheBase) {
    auto rows = load_rows({{0.0, 0.0}, {50.0, 0.1}});
    // The failed row sits between good ones to show that the fit passes over it and goes on; n
    // stays at 3.
    rows.emplace_back(List{60.0, std::nan(""), std::nan(""), false});
    for (const auto& r : load_rows({{200.0 / 3, 0.2}, {250.0 / 3, 0.5}})) rows.push_back(r);
    const auto f = hyperbolic_buckling_fit(rows);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->n, 3);
    EXPECT_NEAR(*f->pcr_hyp, 100.0, 1e-8);

    // Descending: the first row (largest thrust) is the base point.
    const auto g = hyperbolic_buckling_fit(load_rows({{250.0 / 3, 0.5}, {200.0 / 3, 0.2}, {50.0, 0.1}, {0.0, 0.0}}));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->y1, 0.5);
}

}  // namespace
}  // namespace kelvara::core::special
