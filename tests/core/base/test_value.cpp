/*
 * Checks the value type and its ordered map, along with the errors their accessors throw. The kind
 * takes part in equality, so 1, 1.0 and true all differ, and as_int or as_real on another kind
 * throws instead of converting. to_double is more lenient and also reads bools and big integers. A
 * missing map key is a KeyError through at and a null pointer through get.
 */
#include "core/base/value.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/base/errors.h"
#include "core/base/os_error.h"

namespace kelvara::core {
namespace {

TEST(Value, KindsStayApart) {
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value(), Value(false));
    EXPECT_EQ(Value(1), Value(1LL));
    EXPECT_TRUE(Value(true).is_bool());
    EXPECT_FALSE(Value(true).is_number());
    EXPECT_TRUE(Value(BigInt{"123456789012345678901234567890"}).is_int());
    // NaN differs from itself here as in floating-point arithmetic, so equality cannot be used to
    // find one.
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
    EXPECT_STREQ(Value(List{}).type_name(), "list");
    EXPECT_STREQ(Value(Map{}).type_name(), "dict");
    EXPECT_STREQ(Value().type_name(), "NoneType");
}

TEST(Value, UnsignedBeyondInt64BecomesBigInt) {
    EXPECT_TRUE(Value::from_uint(5).is_small_int());
    Value big = Value::from_uint(18446744073709551615ull);
    ASSERT_TRUE(big.is_bigint());
    EXPECT_EQ(big.as_bigint().digits, "18446744073709551615");
    EXPECT_THROW(big.as_int(), OverflowError);
    // 2^64 - 1 has no exact double and rounds to 2^64. Lost precision is accepted, but a number
    // past the range of double, such as 1 with 400 zeros, throws.
    EXPECT_EQ(big.to_double(), 18446744073709551616.0);
    EXPECT_THROW(Value(BigInt{"1" + std::string(400, '0')}).to_double(), OverflowError);
}

TEST(Value, WrongKindAccessIsATypeError) {
    EXPECT_THROW(Value("x").as_real(), TypeError);
    EXPECT_THROW(Value(1.0).as_int(), TypeError);
    EXPECT_THROW(Value().to_double(), TypeError);
    EXPECT_EQ(Value(true).to_double(), 1.0);
}

TEST(Map, KeepsInsertionOrderAndPlaceOnOverwrite) {
    Map m{{"b", 1}, {"a", 2}};
    m.set("c", 3);
    m.set("b", 9);
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(m.at("b"), Value(9));
    EXPECT_THROW(m.at("zz"), KeyError);
    EXPECT_EQ(m.get("zz"), nullptr);
    EXPECT_TRUE(m.erase("a"));
    EXPECT_FALSE(m.erase("a"));
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"b", "c"}));
    // Equality ignores order, as for JSON objects.
    EXPECT_EQ((Map{{"x", 1}, {"y", 2}}), (Map{{"y", 2}, {"x", 1}}));
}

TEST(Errors, KindsAnswerTheirParents) {
    SectionError e("bad section");
    EXPECT_TRUE(e.is_kind("SectionError"));
    EXPECT_TRUE(e.is_kind("ValueError"));
    EXPECT_TRUE(e.is_kind("Exception"));
    EXPECT_FALSE(e.is_kind("TypeError"));
    EXPECT_EQ(e.describe(), "SectionError: bad section");
    // An empty message gives this fixed word alone, without the kind name and colon seen above.
    EXPECT_EQ(Cancelled("").describe(), "Dibatalkan");
    try {
        raise_os_error(ENOENT, "missing.txt");
    } catch (const OSError& err) {
        EXPECT_STREQ(err.kind_name(), "FileNotFoundError");
        EXPECT_STREQ(err.what(), "[Errno 2] No such file or directory: 'missing.txt'");
        EXPECT_TRUE(err.is_kind("OSError"));
    }
    bool caught = false;
    try {
        // This catch goes by C++ type, while is_kind goes by name.
        throw AxialCapacityError("too much");
    } catch (const ValueError&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

TEST(Value, ValueListKeepsEveryRealInOrder) {
    EXPECT_EQ(value_list({}), Value(List{}));
    const Value v = value_list({1.5, -0.0, 3.0});
    ASSERT_TRUE(v.is_list());
    ASSERT_EQ(v.as_list().size(), 3u);
    EXPECT_EQ(v.as_list()[0], Value(1.5));
    EXPECT_TRUE(v.as_list()[1].is_real());
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(std::signbit(v.as_list()[1].to_double()));
    EXPECT_EQ(v.as_list()[2], Value(3.0));
}

}  // namespace
}  // namespace kelvara::core
