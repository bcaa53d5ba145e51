// The places that messages name: a member's path at a byte of a JSON text,
// the line of the value at a path, and the first byte that is not UTF-8.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/text_place.h"

namespace kelvara::core {
namespace {

TEST(TextPlace, PathOfTheValueBeingReadAtAByte) {
    const std::string text = "{\"a\": {\"b\": [10, {\"c\": \"x\\\"y\"}, 30]}, \"d\": 1}";
    const struct {
        std::string before;  // the byte looked at is the first after this text
        std::string path;
    } cases[] = {
        {"{", ""},
        {"{\"a\": {", "a"},
        {"{\"a\": {\"b\": [1", "a.b[0]"},
        {"{\"a\": {\"b\": [10, {\"c\": \"x\\\"", "a.b[1].c"},
        {"{\"a\": {\"b\": [10, {\"c\": \"x\\\"y\"}, 3", "a.b[2]"},
        {"{\"a\": {\"b\": [10, {\"c\": \"x\\\"y\"}, 30]}, \"d", ""},
        {"{\"a\": {\"b\": [10, {\"c\": \"x\\\"y\"}, 30]}, \"d\": ", "d"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(text.compare(0, c.before.size(), c.before), 0) << c.before;
        EXPECT_EQ(json_path_at(text, c.before.size()), c.path) << c.before;
    }
}

TEST(TextPlace, LineOfTheValueAtAPath) {
    const std::string text = "{\n \"list\": [\n  {\"name\": \"A\"},\n  {\"name\":\n   \"B\"}\n ]\n}";
    const struct {
        std::vector<JsonStep> path;
        std::optional<int> line;
    } cases[] = {
        {{}, 1},
        {{std::string("list")}, 2},
        {{std::string("list"), std::size_t{0}}, 3},
        {{std::string("list"), std::size_t{1}, std::string("name")}, 5},
        {{std::string("list"), std::size_t{2}}, std::nullopt},
        {{std::string("name")}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(json_line_of(text, c.path), c.line) << json_path_text(c.path);
}

TEST(TextPlace, FirstByteThatIsNotUtf8) {
    EXPECT_EQ(utf8_fault_place("plain\nt\xC3\xA9xt"), std::nullopt);
    EXPECT_EQ(utf8_fault_place("ab\n\xC3\xA9z\xFF"), "byte 0xff at line 2, column 3");
    EXPECT_EQ(utf8_fault_place("\xE9t\xE9"), "byte 0xe9 at line 1, column 1");
}

}  // namespace
}  // namespace kelvara::core
