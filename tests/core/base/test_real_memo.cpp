#include "core/base/real_memo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace kelvara::core {
namespace {

double costly(double x) { return std::tanh(0.62 * x) + std::pow(std::fabs(x) + 1.0, 0.6); }

// More arguments than the memo has room for, asked twice: every value is
// the function's for those bits, the ones that share a slot included, and
// the second round asks the function less than the first.
TEST(RealMemo, EveryValueIsTheFunctionsAndTheGridIsKept) {
    RealMemo memo;
    std::vector<double> xs;
    for (double z = 0.0; z < 20.0; z += 0.01) xs.push_back(z / 0.9);
    for (int i = 0; i < 30000; ++i) xs.push_back(1e-3 * i + 0.5);
    xs.insert(xs.end(), {-0.0, 0.0, std::numeric_limits<double>::infinity(), std::nan(""), 1e-300});
    int asked = 0;
    const auto count = [&asked](double x) {
        ++asked;
        return costly(x);
    };
    for (int round = 0; round < 2; ++round) {
        const int before = asked;
        for (double x : xs) {
            const double v = memo(x, 0, count);
            const double plain = costly(x);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(plain)) << x;
        }
        if (round == 1) {
            EXPECT_LT(asked - before, static_cast<int>(xs.size()));
        }
    }
    // The grid of a search alone, asked again: each from the memo.
    for (std::size_t i = 0; i < 2000; ++i) (void)memo(xs[i], 0, count);
    const int warm = asked;
    for (std::size_t i = 0; i < 2000; ++i) (void)memo(xs[i], 0, count);
    EXPECT_EQ(asked, warm);
}

// Another mode is another function: nothing kept under one serves another;
// and what throws keeps nothing.
TEST(RealMemo, AModeForgetsAndAFailureKeepsNothing) {
    RealMemo memo;
    EXPECT_EQ(memo(2.0, 1, [](double x) { return x * 3.0; }), 6.0);
    EXPECT_EQ(memo(2.0, 1, [](double) { return -1.0; }), 6.0);
    EXPECT_EQ(memo(2.0, 2, [](double x) { return x * 5.0; }), 10.0);
    EXPECT_EQ(memo(2.0, 1, [](double x) { return x * 3.0; }), 6.0);
    const auto fails = [](double) -> double { throw std::runtime_error("no"); };
    EXPECT_THROW(memo(7.0, 1, fails), std::runtime_error);
    EXPECT_THROW(memo(7.0, 1, fails), std::runtime_error);
    EXPECT_EQ(memo(7.0, 1, [](double x) { return x + 1.0; }), 8.0);
    // -0.0 and 0.0 are told apart by their bits.
    EXPECT_EQ(memo(0.0, 1, [](double) { return 1.0; }), 1.0);
    EXPECT_EQ(memo(-0.0, 1, [](double) { return 2.0; }), 2.0);
}

}  // namespace
}  // namespace kelvara::core
