// A list of a document read element by element into a taker, and written
// element by element from a source: only the list at the path, and the
// same document and text as without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/base/json.h"

namespace kelvara::core {
namespace {

// Checks that a list at a key path can bypass the document in both directions. On reading,
// JsonListTaker hands the elements to a callback and leaves the list empty in the returned value;
// on writing, JsonListSource supplies elements by index for a list that is empty in the holder.
// Both are compared with plain from_json and to_json, so a difference in text, error or measured
// size shows up as a failure.
struct TakerCase {
    const char* name;
    std::string text;
    // The elements offered and the document left, as JSON texts.
    std::vector<std::string> offered;
    std::string left;
    bool refused;
};

TEST(JsonListTaker, TakesTheListAtItsPathAndNothingElse) {
    // The path is matched from the top of the document, and an element's inside is not searched
    // again. In the last row 1 is taken and -2 refused; the 3 after it is not offered, and both
    // stay in the list as [-2, 3].
    const TakerCase cases[] = {
        {"the list at the path", R"({"a": {"b": [1, {"c": [2]}, [3]]}, "z": 0})", {"1", R"({"c": [2]})", "[3]"},
         R"({"a": {"b": []}, "z": 0})", false},
        {"the same keys elsewhere", R"({"x": {"a": {"b": [4]}}, "b": [5], "a": {"c": {"b": [6]}, "b": [7]}})", {"7"},
         R"({"x": {"a": {"b": [4]}}, "b": [5], "a": {"c": {"b": [6]}, "b": []}})", false},
        {"inside an element", R"({"a": {"b": [{"a": {"b": [8]}}]}})", {R"({"a": {"b": [8]}})"},
         R"({"a": {"b": []}})", false},
        {"not a list at the path", R"({"a": {"b": {"b": [1]}}})", {}, R"({"a": {"b": {"b": [1]}}})", false},
        {"a list at the top", R"([{"a": {"b": [1]}}])", {}, R"([{"a": {"b": [1]}}])", false},
        {"refused at the second", R"({"a": {"b": [1, -2, 3]}})", {"1", "-2"}, R"({"a": {"b": [-2, 3]}})", true},
    };
    for (const TakerCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> offered;
        // Returning false refuses the element, which must then still appear in the document, so
        // the callback writes v out without moving from it. is_small_int comes before as_int
        // because maps and lists are offered too.
        JsonListTaker taker{{"a", "b"}, [&](Value&& v) {
                                offered.push_back(to_json(v));
                                return !(v.is_small_int() && v.as_int() < 0);
                            }};
        const Value left = from_json(c.text, taker);
        EXPECT_EQ(offered.size(), c.offered.size());
        // A size mismatch above does not stop the test, so the index is held within both vectors.
        // Passing the expected text through from_json and to_json gives it the writer's spacing.
        for (std::size_t i = 0; i < offered.size() && i < c.offered.size(); ++i)
            EXPECT_EQ(offered[i], to_json(from_json(c.offered[i])));
        EXPECT_EQ(to_json(left), to_json(from_json(c.left)));
        EXPECT_EQ(taker.refused, c.refused);
        // The refused element is offered but not counted as taken: in the last row 2 - 1 = 1.
        EXPECT_EQ(taker.taken, c.offered.size() - (c.refused ? 1 : 0));
    }
}

TEST(JsonListTaker, RefusesEveryTextAsTheReaderAloneDoes) {
    // The faults lie inside the list, inside an element, and after the list has closed. Some are
    // repeated keys, so the taker's reader must apply the same rule as JsonKeys::Unique.
    const std::string faults[] = {
        R"({"a": {"b": [1, 2,]}})",
        R"({"a": {"b": [1]}, "a": 2})",
        R"({"a": {"b": [1], "b": [2]}})",
        R"({"a": {"b": [{"c": 1, "c": 2}]}})",
        "{\"a\": {\"b\": [\"\xff\"]}}",
        R"({"a": {"b": [1]}} x)",
        std::string(R"({"a": {"b": [)") + std::string(1200, '[') + std::string(1200, ']') + "]}}",
    };
    for (const std::string& text : faults) {
        std::string alone, taking;
        try {
            (void)from_json(text, JsonKeys::Unique);
        } catch (const JsonError& e) {
            alone = std::string(e.kind_name()) + ": " + e.what();
        }
        try {
            JsonListTaker taker{{"a", "b"}, [](Value&&) { return true; }};
            (void)from_json(text, taker);
        } catch (const JsonError& e) {
            taking = std::string(e.kind_name()) + ": " + e.what();
        }
        // Without this check a text that both readers accept would pass, as two empty strings are
        // equal.
        EXPECT_NE(alone, "") << text.substr(0, 40);
        EXPECT_EQ(taking, alone) << text.substr(0, 40);
    }
}

TEST(JsonListSource, WritesTheListAsIfTheValueHeldIt) {
    const List elements{Value(1.5), Value(Map{{"x", 2}, {"y", List{3, 4}}}), Value("five")};
    const JsonListSource source{{"a", "b"}, elements.size(), [&](std::size_t i) { return elements[i]; }};
    const JsonListSource none{{"a", "b"}, 0, [&](std::size_t i) { return elements[i]; }};
    // The lists at "z", at "a" then "d", and at the top share the key "b" but not the path, so
    // they must be written unchanged.
    const Value holder = from_json(R"({"z": {"b": [9]}, "a": {"c": 1, "b": [], "d": {"b": [7]}}, "b": []})");
    Value whole = holder;
    // Assigning to a key that exists keeps its place between "c" and "d", which the comparison of
    // texts relies on.
    whole["a"]["b"] = Value(elements);
    JsonWriteOptions indented;
    indented.indent = 2;
    // With an indent, the supplied elements must start at the depth of the list they fill, not at
    // the left margin.
    for (const JsonWriteOptions& opts : {JsonWriteOptions{}, indented}) {
        EXPECT_EQ(to_json(holder, opts, source), to_json(whole, opts));
        EXPECT_EQ(to_json(holder, opts, none), to_json(holder, opts));
        const JsonTextSize measured = json_text_size(holder, opts, source);
        EXPECT_EQ(measured.bytes, to_json(whole, opts).size());
        EXPECT_EQ(measured.line_feeds, json_text_size(whole, opts).line_feeds);
    }
    // Without a list at the path the value is written as it stands.
    const Value no_list = from_json(R"({"a": {"b": 5}})");
    EXPECT_EQ(to_json(no_list, {}, source), to_json(no_list));
}

}  // namespace
}  // namespace kelvara::core
