/*
 * Checks how an LRFDCase reads and writes its list of load factors by position. Reading tolerates
 * short lists and unusable values, while writing stores a converted number and fills the list up
 * to thirteen entries.
 */
#include <gtest/gtest.h>

#include "core/project/records.h"

namespace kelvara::core::project {
namespace {

constexpr std::size_t DL = 0, LL = 1, EQ = 2, Sp = 12;

TEST(LrfdFactors, ReadingNeverFails) {
    LRFDCase c;
    // Reading past the end gives 0.0 and does not lengthen the list, as the next line confirms.
    EXPECT_EQ(c.factor_at(EQ), 0.0);
    EXPECT_TRUE(c.factors.empty());
    c.factors = {Value("1.25"), Value("x"), Value(), Value(List{})};
    EXPECT_EQ(c.factor_at(DL), 1.25);
    EXPECT_EQ(c.factor_at(LL), 0.0);
    EXPECT_EQ(c.factor_at(2), 0.0);
    EXPECT_EQ(c.factor_at(3), 0.0);
    EXPECT_EQ(c.factor_at(Sp), 0.0);
}

TEST(LrfdFactors, WritingPadsToThirteen) {
    LRFDCase c;
    c.set_factor_at(EQ, Value(1.5));
    ASSERT_EQ(c.factors.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(c.factors[i], Value(i == EQ ? 1.5 : 0.0)) << i;

    LRFDCase d;
    d.factors = {Value(1.2), Value(1.6)};
    d.set_factor_at(LL, Value(1.0));
    ASSERT_EQ(d.factors.size(), 13u);
    EXPECT_EQ(d.factors[0], Value(1.2));
    EXPECT_EQ(d.factors[1], Value(1.0));

    LRFDCase e;
    // Padding works upwards only; a list longer than thirteen keeps its extra entries.
    e.factors = List(15, Value(2.0));
    e.set_factor_at(DL, Value(3.0));
    EXPECT_EQ(e.factors.size(), 15u);
}

TEST(LrfdFactors, WrittenValuesAreRead) {
    struct Case {
        Value v;
        double stored;
    };
    const Case cases[] = {{Value("2.5"), 2.5}, {Value("abc"), 0.0}, {Value(), 0.0},
                          {Value(""), 0.0},    {Value(List{Value(1)}), 0.0}, {Value(true), 1.0}};
    for (const auto& c : cases) {
        LRFDCase lc;
        lc.set_factor_at(DL, c.v);
        // The number itself is stored, not the text given: "2.5" becomes 2.5 and true becomes 1.0.
        EXPECT_EQ(lc.factors[DL], Value(c.stored));
    }
}

}  // namespace
}  // namespace kelvara::core::project
