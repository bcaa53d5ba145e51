// Writing JSON text: every expected text below is what Python's json.dumps
// gives for the same value and options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/base/json.h"

namespace kelvara::core {
namespace {

// Writes values with to_json under various options and compares the result byte for byte with a
// fixed text. Each row of the main table starts from default options, changes what it needs
// through its set function, and is also measured with json_text_size, which must agree with the
// text. The later tests cover lone surrogates in raw text, the refusal of non-finite reals, and
// key order.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A project-like tree: nested maps and lists, empty ones, a non-ASCII
// text, integers beyond 64 bits.
Value doc() {
    // The expected texts list the keys in the order given here, so moving an entry means editing
    // every doc_ row that uses this value. The empty list and maps are there because they must be
    // written as [] and {} without a line break, even with an indent.
    return Map{
        {"name", "Tiang \302\260C"},
        {"sections", List{Map{{"d", 0.6}, {"n", 3}, {"tags", List{}}},
                          List{},
                          List{List{1, 2}, Map{}}}},
        {"empty", Map{}},
        {"flags", List{true, false, nullptr}},
        {"big", BigInt{"1180591620717411303424"}},
        {"neg", BigInt{"-1180591620717411303424"}},
        {"x", -1.5},
    };
}

// Kept short for the rows about unusual indents: it still has a list and a map that open lines,
// plus an empty map that must not.
Value small() { return Map{{"a", List{1, Map{}}}, {"b", Map{{"c", nullptr}}}}; }

// set receives default options and changes them in place. It must hold a callable even when there
// is nothing to change, because calling an empty std::function throws; hence the lambdas that do
// nothing.
struct WriteCase {
    const char* name;
    Value value;
    std::function<void(JsonWriteOptions&)> set;
    std::string expected;
};

// With an indent, the default item separator has no trailing space; giving ", " explicitly leaves
// one before each line break. Indents of 0 and -1 both break lines without indenting. Sorting
// reaches nested maps and goes by character value, so "Z" comes before "a" and the accented key
// comes last.
TEST(JsonWrite, MatchesPythonDumps) {
    const WriteCase cases[] = {
    {"doc_indent2", doc(),
     [](JsonWriteOptions& o) { o.indent = 2; },
     "{\n"
     "  \"name\": \"Tiang \\u00b0C\",\n"
     "  \"sections\": [\n"
     "    {\n"
     "      \"d\": 0.6,\n"
     "      \"n\": 3,\n"
     "      \"tags\": []\n"
     "    },\n"
     "    [],\n"
     "    [\n"
     "      [\n"
     "        1,\n"
     "        2\n"
     "      ],\n"
     "      {}\n"
     "    ]\n"
     "  ],\n"
     "  \"empty\": {},\n"
     "  \"flags\": [\n"
     "    true,\n"
     "    false,\n"
     "    null\n"
     "  ],\n"
     "  \"big\": 1180591620717411303424,\n"
     "  \"neg\": -1180591620717411303424,\n"
     "  \"x\": -1.5\n"
     "}"},
    {"doc_indent1", doc(),
     [](JsonWriteOptions& o) { o.indent = 1; },
     "{\n"
     " \"name\": \"Tiang \\u00b0C\",\n"
     " \"sections\": [\n"
     "  {\n"
     "   \"d\": 0.6,\n"
     "   \"n\": 3,\n"
     "   \"tags\": []\n"
     "  },\n"
     "  [],\n"
     "  [\n"
     "   [\n"
     "    1,\n"
     "    2\n"
     "   ],\n"
     "   {}\n"
     "  ]\n"
     " ],\n"
     " \"empty\": {},\n"
     " \"flags\": [\n"
     "  true,\n"
     "  false,\n"
     "  null\n"
     " ],\n"
     " \"big\": 1180591620717411303424,\n"
     " \"neg\": -1180591620717411303424,\n"
     " \"x\": -1.5\n"
     "}"},
    {"small_indent0", small(),
     [](JsonWriteOptions& o) { o.indent = 0; },
     "{\n"
     "\"a\": [\n"
     "1,\n"
     "{}\n"
     "],\n"
     "\"b\": {\n"
     "\"c\": null\n"
     "}\n"
     "}"},
    {"doc_one_line", doc(),
     [](JsonWriteOptions& o) { (void)o; },
     "{\"name\": \"Tiang \\u00b0C\", \"sections\": [{\"d\": 0.6, \"n\": 3, \"tags\": []}, [], [[1, 2], {}]], \"empty\": {}, \"flags\": [true, false, null], \"big\": 1180591620717411303424, \"neg\": -1180591620717411303424, \"x\": -1.5}"},
    {"doc_raw_one_line", doc(),
     [](JsonWriteOptions& o) { o.ensure_ascii = false; },
     "{\"name\": \"Tiang \302\260C\", \"sections\": [{\"d\": 0.6, \"n\": 3, \"tags\": []}, [], [[1, 2], {}]], \"empty\": {}, \"flags\": [true, false, null], \"big\": 1180591620717411303424, \"neg\": -1180591620717411303424, \"x\": -1.5}"},
    {"doc_compact", doc(),
     [](JsonWriteOptions& o) { o.item_separator = ","; o.key_separator = ":"; },
     "{\"name\":\"Tiang \\u00b0C\",\"sections\":[{\"d\":0.6,\"n\":3,\"tags\":[]},[],[[1,2],{}]],\"empty\":{},\"flags\":[true,false,null],\"big\":1180591620717411303424,\"neg\":-1180591620717411303424,\"x\":-1.5}"},
    {"small_indent2_spaced_items", small(),
     [](JsonWriteOptions& o) { o.indent = 2; o.item_separator = ", "; o.key_separator = ": "; },
     "{\n"
     "  \"a\": [\n"
     "    1, \n"
     "    {}\n"
     "  ], \n"
     "  \"b\": {\n"
     "    \"c\": null\n"
     "  }\n"
     "}"},
    {"small_negative_indent", small(),
     [](JsonWriteOptions& o) { o.indent = -1; },
     "{\n"
     "\"a\": [\n"
     "1,\n"
     "{}\n"
     "],\n"
     "\"b\": {\n"
     "\"c\": null\n"
     "}\n"
     "}"},
    {"doc_sorted", Value(Map{{"b", Value(1LL)}, {"a", Value(Map{{"z", Value(0LL)}, {"y", Value(List{})}})}, {"\303\251", Value(3LL)}, {"Z", Value(4LL)}, {"aa", Value(5LL)}}),
     [](JsonWriteOptions& o) { o.sort_keys = true; },
     "{\"Z\": 4, \"a\": {\"y\": [], \"z\": 0}, \"aa\": 5, \"b\": 1, \"\\u00e9\": 3}"},
    {"empty_list", Value(List{}),
     [](JsonWriteOptions& o) { o.indent = 2; },
     "[]"},
    {"empty_map", Value(Map{}),
     [](JsonWriteOptions& o) { o.indent = 2; },
     "{}"},
    {"nested_empties", Value(List{Value(List{}), Value(Map{}), Value(List{Value(List{})}), Value(Map{{"a", Value(Map{})}})}),
     [](JsonWriteOptions& o) { o.indent = 1; },
     "[\n"
     " [],\n"
     " {},\n"
     " [\n"
     "  []\n"
     " ],\n"
     " {\n"
     "  \"a\": {}\n"
     " }\n"
     "]"},
    {"reals", Value(List{Value(10.0), Value(1e-05), Value(1e+16), Value(0.1), Value(-0.0), Value(0.0), Value(1.7976931348623157e+308), Value(5e-324), Value(1e+16), Value(1.2345678901234568e+17), Value(0.0001), Value(1e+22), Value(2.5), Value(-1e-07), Value(0.3333333333333333), Value(1.5e-323)}),
     [](JsonWriteOptions& o) { (void)o; },
     "[10.0, 1e-05, 1e+16, 0.1, -0.0, 0.0, 1.7976931348623157e+308, 5e-324, 1e+16, 1.2345678901234568e+17, 0.0001, 1e+22, 2.5, -1e-07, 0.3333333333333333, 1.5e-323]"},
    {"non_finite", Value(List{Value(kNaN), Value(kInf), Value(-kInf)}),
     [](JsonWriteOptions& o) { (void)o; },
     "[NaN, Infinity, -Infinity]"},
    {"ints", Value(List{Value(0LL), Value(-5LL), Value(9223372036854775807LL), Value(-9223372036854775807LL - 1), Value(BigInt{"9223372036854775808"}), Value(BigInt{"-9223372036854775809"}), Value(BigInt{"1180591620717411303424"}), Value(BigInt{"-1180591620717411303424"})}),
     [](JsonWriteOptions& o) { (void)o; },
     "[0, -5, 9223372036854775807, -9223372036854775808, 9223372036854775808, -9223372036854775809, 1180591620717411303424, -1180591620717411303424]"},
    {"texts_ascii", Value(List{Value("\302\260"), Value("\302\263"), Value("\342\200\224"), Value("\360\237\230\200"), Value(std::string("\000\001\037\177", 4)), Value("q\"b\\s/"), Value("\010\014\n\r\t"), Value("a\303\251b"), Value("\357\277\277\364\217\277\277"), Value("")}),
     [](JsonWriteOptions& o) { o.indent = 1; },
     "[\n"
     " \"\\u00b0\",\n"
     " \"\\u00b3\",\n"
     " \"\\u2014\",\n"
     " \"\\ud83d\\ude00\",\n"
     " \"\\u0000\\u0001\\u001f\\u007f\",\n"
     " \"q\\\"b\\\\s/\",\n"
     " \"\\b\\f\\n"
     "\\r\\t\",\n"
     " \"a\\u00e9b\",\n"
     " \"\\uffff\\udbff\\udfff\",\n"
     " \"\"\n"
     "]"},
    {"texts_raw", Value(List{Value("\302\260"), Value("\302\263"), Value("\342\200\224"), Value("\360\237\230\200"), Value(std::string("\000\001\037\177", 4)), Value("q\"b\\s/"), Value("\010\014\n\r\t"), Value("a\303\251b"), Value("\357\277\277\364\217\277\277"), Value("")}),
     [](JsonWriteOptions& o) { o.indent = 1; o.ensure_ascii = false; },
     "[\n"
     " \"\302\260\",\n"
     " \"\302\263\",\n"
     " \"\342\200\224\",\n"
     " \"\360\237\230\200\",\n"
     " \"\\u0000\\u0001\\u001f\177\",\n"
     " \"q\\\"b\\\\s/\",\n"
     " \"\\b\\f\\n"
     "\\r\\t\",\n"
     " \"a\303\251b\",\n"
     " \"\357\277\277\364\217\277\277\",\n"
     " \"\"\n"
     "]"},
    {"keys_escaped", Value(Map{{"\302\260\n", Value("\342\200\224")}, {"\"", Value(1LL)}}),
     [](JsonWriteOptions& o) { (void)o; },
     "{\"\\u00b0\\n\": \"\\u2014\", \"\\\"\": 1}"},
    {"keys_raw", Value(Map{{"\302\260\n", Value("\342\200\224")}, {"\"", Value(1LL)}}),
     [](JsonWriteOptions& o) { o.ensure_ascii = false; },
     "{\"\302\260\\n\": \"\342\200\224\", \"\\\"\": 1}"},
    {"scalar_true", Value(true),
     [](JsonWriteOptions& o) { o.indent = 2; },
     "true"},
    {"scalar_null", Value(),
     [](JsonWriteOptions& o) { (void)o; },
     "null"},
    {"scalar_text", Value("\360\237\230\200"),
     [](JsonWriteOptions& o) { (void)o; },
     "\"\\ud83d\\ude00\""},
    {"lone_surrogate_ascii", Value(List{Value("\355\240\200"), Value("a\355\277\277b"), Value("\355\257\277\355\260\200")}),
     [](JsonWriteOptions& o) { (void)o; },
     "[\"\\ud800\", \"a\\udfffb\", \"\\udbff\\udc00\"]"},
    {"undecodable_bytes", Value("x\377\300\200\342\200"),
     [](JsonWriteOptions& o) { (void)o; },
     "\"x\\udcff\\udcc0\\udc80\\udce2\\udc80\""},
    {"undecodable_bytes_raw", Value("\355\240\200\364\220\200\200"),
     [](JsonWriteOptions& o) { o.ensure_ascii = false; },
     "\"\\ud800\\udcf4\\udc90\\udc80\\udc80\""},
    };
    // In the reals row, exponents start at 1e+16 and below 0.0001, and whole numbers keep their
    // .0, so that they read back as reals. In the ints row the lowest 64-bit value is built as
    // -9223372036854775807 - 1, because its magnitude does not fit in a long long literal.
    for (const auto& c : cases) {
        // Made anew for every row, so that one row's settings cannot leak into the next.
        JsonWriteOptions o;
        c.set(o);
        EXPECT_EQ(to_json(c.value, o), c.expected) << c.name;
        // The measure without the text counts what the text holds.
        const JsonTextSize measure = json_text_size(c.value, o);
        EXPECT_EQ(measure.bytes, c.expected.size()) << c.name;
        // Line feeds inside a text are written as backslash and n, so the ones counted here come
        // from the indent alone. std::count returns a signed number, hence the cast before
        // comparing it with a size.
        EXPECT_EQ(measure.line_feeds, static_cast<std::size_t>(std::count(c.expected.begin(), c.expected.end(), '\n')))
            << c.name;
    }
}

TEST(JsonWrite, LoneSurrogateIsEscapedEvenWithRawText) {
    // Raw, the generalized UTF-8 of U+D800 would make the file unreadable.
    JsonWriteOptions raw;
    raw.ensure_ascii = false;
    EXPECT_EQ(to_json(Value("a\355\240\200\302\260"), raw), "\"a\\ud800\302\260\"");
}

TEST(JsonWrite, RefusesNonFiniteRealsWhenAsked) {
    JsonWriteOptions strict;
    strict.allow_nan = false;
    for (double d : {kNaN, kInf, -kInf}) {
        try {
            // The real sits in a map inside a list, so the check has to reach nested values and
            // not just the top one.
            to_json(Value(List{1, Map{{"x", d}}}), strict);
            ADD_FAILURE() << "no error for " << d;
        } catch (const ValueError& e) {
            EXPECT_STREQ(e.what(), "Out of range float values are not JSON compliant");
        }
    }
    // The strict setting must leave finite reals alone, negative zero included, and its sign is
    // still written.
    EXPECT_EQ(to_json(Value(List{1.5, -0.0}), strict), "[1.5, -0.0]");
}

TEST(JsonWrite, KeepsInsertionOrderUnlessSorted) {
    // "b" is set first and again last. It keeps its first place with the value 3, so the unsorted
    // text starts with "b" and the sorted one with "a".
    Map m;
    m.set("b", 1);
    m.set("a", 2);
    m.set("b", 3);  // overwrites in place
    EXPECT_EQ(to_json(Value(m)), "{\"b\": 3, \"a\": 2}");
    JsonWriteOptions sorted;
    sorted.sort_keys = true;
    EXPECT_EQ(to_json(Value(m), sorted), "{\"a\": 2, \"b\": 3}");
}

}  // namespace
}  // namespace kelvara::core
