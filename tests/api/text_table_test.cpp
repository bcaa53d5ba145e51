// Cell texts and the fixed-width table layout of command replies.
#include "api/text/text_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "core/base/numtext.h"

namespace kelvara::api {
namespace {

// Pins down how values become cell texts and how rows of maps become a padded table. cell_text is
// checked value by value, then text_table is compared with whole expected strings, where this dash
// stands for a null or a key the row lacks. The last test measures the lines instead of comparing
// them, so it holds the width rule apart from any one layout.
const std::string kDash = "\u2014";

// Integers keep all their digits, however long, while doubles are cut to six significant digits:
// 1234567 stays as it is, but 1234567.0 becomes 1.23457e+06 and 0.0123456789 becomes 0.0123457.
TEST(TextTable, CellTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        core::Value value;
        std::string text;
    } cases[] = {
        {true, "yes"},
        {false, "no"},
        {core::Value(), kDash},
        {3, "3"},
        {1234567, "1234567"},
        {core::BigInt{"-123456789012345678901234"}, "-123456789012345678901234"},
        {"abc", "abc"},
        {"", ""},
        {0.1, "0.1"},
        {2.5e-07, "2.5e-07"},
        {100.0, "100"},
        {0.0123456789, "0.0123457"},
        {0.00001, "1e-05"},
        {-0.0, "-0"},
        {1234567.0, "1.23457e+06"},
        {std::nan(""), "nan"},
        {inf, "inf"},
        {-inf, "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(cell_text(c.value), c.text) << core::repr(c.value);
}

// With no rows the header line goes too, so the column names do not show in the reply.
TEST(TextTable, NoRowsGiveNoneAfterTheTitle) {
    const std::vector<std::string> cols{"n", "name"};
    EXPECT_EQ(text_table({}, cols, "Profile"), "Profile\n(none)");
    EXPECT_EQ(text_table({}, cols), "(none)");
    EXPECT_EQ(text_table({}, cols, ""), "(none)");
}

// The widths are 2 for "12", 9 for "0.0123457" and 3 for "yes", with two spaces between columns.
// The last column is padded as well, hence the space after "ok" and "no". The second row has no
// y_top, so the dash takes 1 of 9 places and ten spaces follow it: eight of padding and two of
// gap.
TEST(TextTable, TheWorkedExample) {
    const std::vector<core::Map> rows{
        core::Map{{"lc", 1}, {"y_top", 0.0123456789}, {"ok", true}},
        core::Map{{"lc", 12}, {"ok", false}},
    };
    EXPECT_EQ(text_table(rows, {"lc", "y_top", "ok"}, "Results"),
              "Results\n"
              "lc  y_top      ok \n"
              "1   0.0123457  yes\n"
              "12  " + kDash + "          no ");
}

// Widths count characters: the em dash and other non-ASCII text count one
// each, so lines line up on screen.
TEST(TextTable, ColumnWidthsAndPadding) {
    const struct {
        const char* what;
        std::vector<core::Map> rows;
        std::vector<std::string> cols;
        std::string expected;
    } cases[] = {
        {"a column with no values has the width of its key",
         {core::Map{{"a", 1}}, core::Map{{"a", 22}, {"b", core::Value()}}},
         {"a", "b"},
         "a   b\n1   " + kDash + "\n22  " + kDash},
        {"a long key sets the width",
         {core::Map{{"long_key", 1}}},
         {"long_key", "x"},
         "long_key  x\n1         " + kDash},
        {"a long cell widens every line",
         {core::Map{{"k", "abcdef"}, {"z", 1}}, core::Map{{"k", "a"}, {"z", 2}}},
         {"k", "z"},
         "k       z\nabcdef  1\na       2"},
        {"non-ASCII cells count characters",
         {core::Map{{"name", "Lempung \u00b7 \u03c6"}}, core::Map{{"name", "x"}}},
         {"name", "n"},
         "name         n\nLempung \u00b7 \u03c6  " + kDash + "\nx            " + kDash},
        {"row keys outside the columns are not shown; column order is the given one",
         {core::Map{{"b", 2}, {"hidden", "zzz"}, {"a", 1}}},
         {"a", "b"},
         "a  b\n1  2"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_table(c.rows, c.cols), c.expected) << c.what;
}

TEST(TextTable, EveryLineHasTheSameLengthTheTitleIsNotPadded) {
    const std::vector<core::Map> rows{core::Map{{"n", 1}, {"v", 1e-9}, {"t", "\u00b5m"}},
                                      core::Map{{"n", 100}, {"v", true}}};
    const std::string table = text_table(rows, {"n", "v", "t"}, "T");
    std::istringstream in(table);
    std::string line;
    // The title is taken off first, since it is the one line that does not share the common
    // length.
    std::getline(in, line);
    EXPECT_EQ(line, "T");
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    // One header line and two rows.
    ASSERT_EQ(lines.size(), 3u);
    // Widths 3, 5 and 2 (the micro sign is one character) plus two gaps.
    for (const std::string& l : lines) {
        std::size_t chars = 0;
        for (char c : l) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        EXPECT_EQ(chars, 3u + 5u + 2u + 4u) << l;
    }
    // getline gives the same lines with or without a final line break, so its absence needs a
    // check of its own.
    EXPECT_NE(table.back(), '\n');
}

}  // namespace
}  // namespace kelvara::api
