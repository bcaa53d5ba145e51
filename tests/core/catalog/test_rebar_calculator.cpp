/*
 * Pins what the rebar calculator returns: the sizes of a bar family, their short labels, and the
 * options of count, size, steel ratio and spacing that compute() finds within its limits. The
 * option tests share one round section of 1000 mm, so their figures can be read against each
 * other. Ratios and spacings are compared without tolerance, so even a reordering of the
 * arithmetic can show up here.
 */
#include "core/catalog/rebar_calculator.h"

#include <gtest/gtest.h>

#include <map>

#include "core/base/errors.h"

namespace kelvara::core::catalog {
namespace {

// Relies on the rows of a size coming in rising count: the first sets both ends of the pair, a
// later one moves only the second. Counts 14, 15, 16, 17 give (14, 17).
std::map<std::string, std::pair<int, int>> counts_by_size(const std::vector<RebarOption>& rows) {
    std::map<std::string, std::pair<int, int>> out;  // key -> (first n, last n)
    for (const auto& r : rows) {
        auto it = out.find(r.key);
        if (it == out.end()) out[r.key] = {r.n, r.n};
        else it->second.second = r.n;
    }
    return out;
}

TEST(RebarCalculator, Families) {
    EXPECT_EQ(default_family("SI"), "CAN");
    EXPECT_EQ(default_family("US"), "US");
    const std::pair<const char*, std::size_t> sizes[] = {{"US", 11},  {"CAN", 8}, {"EURO", 10},  {"JD", 13},
                                                         {"AS", 7},   {"NZ", 8},  {"METRIK", 12}};
    for (const auto& [code, n] : sizes) EXPECT_EQ(size_keys(code).size(), n) << code;
    const auto metric = size_keys("METRIK");
    EXPECT_EQ(metric.front(), "Metric D6");
    EXPECT_EQ(metric[6], "Metric D20");
    EXPECT_EQ(metric.back(), "Metric D50");
    EXPECT_EQ(size_keys("US").back(), "US Std. #18");
    EXPECT_THROW(size_keys("XX"), KeyError);
    EXPECT_THROW(compute(1000, 75, 19.05, "XX"), KeyError);
}

TEST(RebarCalculator, ShortLabels) {
    const std::pair<const char*, const char*> cases[] = {
        {"US Std. #3", "#3"}, {"Can.Std. 10M", "10M"}, {"Euro 6 mm", "6"}, {"JD 6", "D6"},
        {"AS12", "AS12"},     {"NZ6", "NZ6"},          {"Metric D6", "D6"}, {"Metric D63.5", "D63.5"},
    };
    for (const auto& [key, label] : cases) EXPECT_EQ(short_label(key), label);
}

TEST(RebarCalculator, SingleBarsInACanadianSection) {
    const auto rows = compute(1000.0, 75.0, 19.05, "CAN");
    ASSERT_EQ(rows.size(), 42u);
    // The ratio is in percent: 14 bars of 300 mm² over pi/4 * 1000² = 785398 mm² give 0.5348.
    EXPECT_EQ(rows.front(), (RebarOption{14, "Can.Std. 20M", 0.5347606087887684, 165.30363565071912}));
    const auto by_size = counts_by_size(rows);
    EXPECT_EQ(by_size.count("Can.Std. 10M"), 0u);
    EXPECT_EQ(by_size.count("Can.Std. 15M"), 0u);
    EXPECT_EQ(by_size.at("Can.Std. 20M"), std::make_pair(14, 17));
    EXPECT_EQ(by_size.at("Can.Std. 55M"), std::make_pair(8, 12));
    EXPECT_EQ(rows.back(), (RebarOption{12, "Can.Std. 55M", 3.8197186342054885, 148.99879419336045}));
    // Sizes come in catalogue order, counts rising within a size.
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i].key == rows[i - 1].key) {
            // With no gaps in the counts, the first and last ones checked above describe the whole
            // range of a size.
            EXPECT_EQ(rows[i].n, rows[i - 1].n + 1);
        }
}

TEST(RebarCalculator, BundlesOfThree) {
    const auto rows = compute(1000.0, 75.0, 19.05, "CAN", 3);
    ASSERT_EQ(rows.size(), 37u);
    // Fourteen bundles of three 100 mm² bars hold as much steel as fourteen 300 mm² bars, hence
    // the same ratio as the first single-bar row.
    EXPECT_EQ(rows.front(), (RebarOption{14, "Can.Std. 10M", 0.5347606087887684, 164.0283073091609}));
}

TEST(RebarCalculator, EmptyResults) {
    EXPECT_TRUE(compute(1000.0, 75.0, 19.05, "CAN", 1, 2.0, 5.0, 5.0, 0.5, 4.0, 18).empty());
    EXPECT_TRUE(compute(0.0, 75.0, 19.05, "CAN").empty());
    EXPECT_TRUE(compute(-10.0, 0.0, 19.05, "CAN").empty());
    // An inset of 500 on both sides uses up the whole 1000, leaving no circle for the bars.
    EXPECT_TRUE(compute(1000.0, 500.0, 19.05, "CAN").empty());
    EXPECT_THROW(compute(1000.0, 75.0, 19.05, "CAN", 1, 2.0, 5.0, 5.0, 0.5, 4.0, 0), ValueError);
}

TEST(RebarCalculator, RatioLimitsAreInclusive) {
    const auto rows = compute(1000.0, 75.0, 19.05, "CAN");
    const RebarOption first = rows.front();
    // Both limits equal the row's own ratio, so a strict comparison at either end would drop it.
    const auto exact = compute(1000.0, 75.0, 19.05, "CAN", 1, 2.0, 5.0, 5.0, first.rho, first.rho);
    ASSERT_FALSE(exact.empty());
    EXPECT_EQ(exact.front(), first);
}

}  // namespace
}  // namespace kelvara::core::catalog
