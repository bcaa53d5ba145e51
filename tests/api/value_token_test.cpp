/*
 * Checks how value_token writes a value as one token: words for booleans and none, plain digits
 * for numbers, quotes around strings, and quoted JSON for lists and maps.
 */
#include "api/text/value_token.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/base/json.h"
#include "core/base/numtext.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

TEST(ValueToken, SpellsEachKind) {
    const double inf = std::numeric_limits<double>::infinity();
    // An infinity or NaN alone has no token, yet inside a list an infinity is written as Infinity.
    // Text holding both kinds of quote is split into adjoining quoted pieces: it's "x" becomes
    // "it's " in double quotes followed directly by "x" in single quotes. A whole double keeps its
    // .0, so 100.0 stays distinct from an integer.
    const struct {
        Value value;
        std::optional<std::string> token;
    } cases[] = {
        {Value(true), "yes"},
        {Value(false), "no"},
        {Value(), "none"},
        {Value(3), "3"},
        {Value(-7), "-7"},
        {Value(core::BigInt{"-123456789012345678901234567890"}), "-123456789012345678901234567890"},
        {Value(0.1), "0.1"},
        {Value(0.00001), "1e-05"},
        {Value(0.0001), "0.0001"},
        {Value(2.5e-7), "2.5e-07"},
        {Value(100.0), "100.0"},
        {Value(1e15), "1000000000000000.0"},
        {Value(1e16), "1e+16"},
        {Value(-0.0), "-0.0"},
        {Value(inf), std::nullopt},
        {Value(-inf), std::nullopt},
        {Value(std::nan("")), std::nullopt},
        {Value("sand"), "\"sand\""},
        {Value(""), "\"\""},
        {Value("12 \"bar\""), "'12 \"bar\"'"},
        {Value("it's \"x\""), "\"it's \"'\"x\"'"},
        {Value(List{1, 2.0, "x", true, Value()}), "'[1,2.0,\"x\",true,null]'"},
        {Value(Map{{"b", 1e-5}, {"a", "\u00e9\"\\"}}), "'{\"b\":1e-05,\"a\":\"\u00e9\\\"\\\\\"}'"},
        {Value(List{inf, -inf}), "'[Infinity,-Infinity]'"},
        {Value(List{"it's"}), "'[\"it'\"'s\"'\"]'"},
        {Value(List{}), "'[]'"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_token(c.value), c.token) << core::repr(c.value);
}

}  // namespace
}  // namespace kelvara::api
