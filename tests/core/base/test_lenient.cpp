#include "core/base/lenient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvara::core {
namespace {

TEST(LenientReaders, OneTableForEveryReader) {
    const Map p{{"zero", 0},       {"zero_r", 0.0},   {"none", Value()},  {"empty", ""},
                {"text", " 2.5 "}, {"bad", "abc"},    {"flag", true},     {"off", false},
                {"int", 7},        {"neg", -3.7},     {"list", List{}},   {"under", "1_000"},
                {"big", BigInt{"1" + std::string(400, '0')}}};
    struct Case {
        const char* key;
        double num_or, num_nonzero_or;
        std::int64_t int_or;
    };
    const double D = 9.0;
    const Case cases[] = {
        {"missing", D, D, 5}, {"zero", 0.0, D, 5},   {"zero_r", 0.0, D, 5},  {"none", D, D, 5},
        {"empty", D, D, 5},   {"text", 2.5, 2.5, 2}, {"bad", D, D, 5},       {"flag", 1.0, 1.0, 1},
        {"off", 0.0, D, 5},   {"int", 7.0, 7.0, 7},  {"neg", -3.7, -3.7, -3}, {"list", D, D, 5},
        {"under", 1000.0, 1000.0, 1000}, {"big", D, D, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(num_or(p, c.key, D), c.num_or) << c.key;
        EXPECT_EQ(num_nonzero_or(p, c.key, D), c.num_nonzero_or) << c.key;
        EXPECT_EQ(int_or(p, c.key, 5), c.int_or) << c.key;
    }
}

TEST(LenientReaders, BlankValues) {
    EXPECT_TRUE(is_blank(nullptr));
    for (const Value& v : {Value(), Value(false), Value(0), Value(0.0), Value(""), Value(List{})})
        EXPECT_TRUE(is_blank(&v));
    for (const Value& v : {Value(true), Value(-1), Value(0.5), Value(" "), Value(List{Value(0)})})
        EXPECT_FALSE(is_blank(&v));
}

TEST(LenientReaders, NonFiniteTextsReadAsTheyAre) {
    EXPECT_TRUE(std::isinf(*as_double(Value("inf"))));
    EXPECT_TRUE(std::isnan(*as_double(Value("nan"))));
    EXPECT_FALSE(as_double(Value(Map{})));
}

}  // namespace
}  // namespace kelvara::core
