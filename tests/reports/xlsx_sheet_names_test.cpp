// The Excel writer's sheet names and column widths, without a workbook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/xlsx/xlsx_writer.h"

namespace {

using kelvara::reports::detail::column_width;
using kelvara::reports::detail::SheetNames;
using kelvara::reports::detail::unicode_lower;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The name expected for bases[i] is names[i], so both lists need the same length.
struct NamesCase {
    const char* what;
    std::vector<std::string> bases;  // given in this order to one workbook
    std::vector<std::string> names;
};

class SheetNameTest : public ::testing::TestWithParam<NamesCase> {};

// One SheetNames serves a whole case and remembers what it gave, so the order of the bases decides
// which title gets a suffix; cases do not affect each other.
TEST_P(SheetNameTest, GivesValidUniqueNames) {
    SheetNames names;
    std::vector<std::string> got;
    for (const std::string& base : GetParam().bases) got.push_back(names.take(base));
    EXPECT_EQ(got, GetParam().names);
}

// A name has room for 31 characters, suffix included. "Top deflection vs. pile length" takes 30
// and fits, but "_2" leaves room for 29, so the repeat falls back to "Top deflection vs. pile"
// before the suffix goes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetNameTest,
    ::testing::Values(
        NamesCase{"repeated title", {"Results", "Results", "Results"}, {"Results", "Results_2", "Results_3"}},
        NamesCase{"other letter case", {"Results", "results"}, {"Results", "results_2"}},
        NamesCase{"reserved name", {"History"}, {"History_2"}},
        NamesCase{"reserved name in other letters", {"hiSTORY", "HISTORY"}, {"hiSTORY_2", "HISTORY_3"}},
        NamesCase{"forbidden characters", {"Load: case [1]/2", "a*b?c\\d"}, {"Load case 12", "abcd"}},
        NamesCase{"long word", {repeat("x", 40), repeat("x", 40)}, {repeat("x", 31), repeat("x", 29) + "_2"}},
        NamesCase{"long word in characters, not bytes",
                  {repeat("\u00e9", 40)},
                  {repeat("\u00e9", 31)}},
        NamesCase{"a title that fits the room whole", {"Pile length 18 (m) \u2014 response"},
                  {"Pile length 18 (m) \u2014 response"}},
        NamesCase{"cut at the word the room ends in",
                  {"Top deflection vs. pile length by load case", "Top deflection vs. pile length by load case"},
                  {"Top deflection vs. pile length", "Top deflection vs. pile_2"}},
        NamesCase{"the room ends at a blank", {"Pile length 18.5 (m) \u2014 response of the head"},
                  {"Pile length 18.5 (m) \u2014 response"}},
        NamesCase{"the dash before the word left out goes too", {"Pile length 18.5 (m) \u2014 responsiveness"},
                  {"Pile length 18.5 (m)"}},
        NamesCase{"the room ends in a number", {"Soil Reaction vs Depth at rest 25 m"},
                  {"Soil Reaction vs Depth at rest"}},
        NamesCase{"a first word longer than the room", {repeat("y", 35) + " tail"}, {repeat("y", 31)}},
        NamesCase{"nothing left", {"[]:*?/\\", "''", ""}, {"Sheet", "Sheet_2", "Sheet_3"}},
        NamesCase{"apostrophes at the ends", {"'Piles'", "It's"}, {"Piles", "It's"}},
        NamesCase{"apostrophe uncovered by the cut", {repeat("a", 30) + "'b"}, {repeat("a", 30)}},
        NamesCase{"suffix taken by an earlier title", {"Results_2", "Results", "Results"},
                  {"Results_2", "Results", "Results_3"}},
        NamesCase{"letter case beyond ASCII", {"\u00c4RGER", "\u00e4rger"}, {"\u00c4RGER", "\u00e4rger_2"}},
        NamesCase{"capital I with dot", {"\u0130", "i\u0307", "i"}, {"\u0130", "i\u0307_2", "i"}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores here and wants each name once, so
        // two descriptions must still differ after the replacement: "long word" becomes
        // "long_word".
        std::string name;
        // The cast is needed because isalnum is undefined for a negative char.
        for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(UnicodeLower, MapsLettersCodePointByCodePoint) {
    EXPECT_EQ(unicode_lower("Load CASE 1"), "load case 1");
    EXPECT_EQ(unicode_lower("\u00c4\u03a9\u0416"), "\u00e4\u03c9\u0436");
    EXPECT_EQ(unicode_lower("\u0130"), "i\u0307");
    // The literal is split because "\xffB" would be read as one longer hex escape.
    EXPECT_EQ(unicode_lower(std::string("a\xff" "B")), std::string("a\xff" "b"));  // a stray byte stays
}

// The width is length + 2 held between 11 and 36: 9 gives 11, 10 gives 12, 34 gives 36, and 35
// would give 37 but stays at 36.
TEST(ColumnWidth, TwoMoreThanTheLongestTextWithinBounds) {
    const std::vector<std::pair<std::size_t, int>> cases{{0, 11}, {3, 11}, {9, 11}, {10, 12}, {20, 22},
                                                         {34, 36}, {35, 36}, {500, 36}};
    for (const auto& [length, width] : cases) EXPECT_EQ(column_width(length), width) << length;
}

}  // namespace
