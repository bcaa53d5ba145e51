/*
 * Exercises the text exchange between form tables and a spreadsheet: copy_rows turns records into
 * tab-separated text and paste_rows turns such text into new records. Columns steer both
 * directions, since they give the field name, the kind of cell and the unit quantity to convert.
 * The helpers supply small column sets, a record factory and two record types, Map and Point, so
 * that the tests can compare plain lists of values. Separate tests cover refusals with their row
 * and column, copy and paste as a round trip, and reading only as many rows as a table can take.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "ui/form_kit/table_clipboard.h"
#include "table_column_fixture.h"

namespace kelvara::ui::form_kit {
namespace {

using core::List;
using core::Map;
using core::Value;
using core::fieldspec::Choice;

using test::column;

// Depth (a US depth is stored in inches and shown in feet) and p.
std::vector<Column> points() { return {column("Depth", "depth", ColumnKind::Float, "depth"), column("p", "p")}; }

// A named row with a number and a yes/no choice.
std::vector<Column> mixed() {
    // The stored values are truth values and the labels are words. Copying writes "True" or
    // "False", while pasting accepts the label or the value, in any case, and also 1 or 0.
    Column run = column("Run", "run", ColumnKind::Choice);
    run.choices = {Choice{Value(true), "Yes"}, Choice{Value(false), "No"}};
    return {column("Name", "name", ColumnKind::Text), column("Depth", "depth", ColumnKind::Float, "depth"), run};
}

// A name and a depth: the name cell of a data row reads as text whatever it holds.
std::vector<Column> named() {
    return {column("Name", "name", ColumnKind::Text), column("Depth", "depth", ColumnKind::Float, "depth")};
}

// No column shows "extra", so finding it unchanged after a paste proves that the new record came
// from this factory and that only the columns' fields were written.
Map blank_map() { return Map{{"extra", Value("kept")}}; }

// By default the point is the decimal mark and no unit system is given, so a depth is taken as
// written, without a factor.
std::vector<Map> paste(std::string_view text, const std::vector<Column>& cols, bool decimal_comma = false,
                       std::optional<std::string> system = std::nullopt) {
    return paste_rows<Map>(text, cols, blank_map, decimal_comma, system);
}

// The values of the columns' fields, row by row.
std::vector<List> fields_of(const std::vector<Map>& rows, const std::vector<Column>& cols) {
    std::vector<List> out;
    for (const Map& row : rows) {
        List values;
        for (const Column& c : cols) values.push_back(row.at(c.attr));
        EXPECT_EQ(row.at("extra"), Value("kept")) << "fields the table does not show keep the factory's value";
        out.push_back(values);
    }
    return out;
}

// A record type of the owner's own, reached by field name.
struct Point {
    double depth = 0.0;
    double p = 0.0;
};
// Gives table code access to a Point by column field name. An unknown name yields nullopt, which
// lets the caller tell a field that does not exist from one that holds an empty value.
std::optional<Value> read_field(const Point& pt, std::string_view attr) {
    if (attr == "depth") return Value(pt.depth);
    if (attr == "p") return Value(pt.p);
    return std::nullopt;
}
// Unlike the reader, writing to an unknown name throws, so a value cannot be dropped unnoticed.
void write_field(Point& pt, std::string_view attr, const Value& v) {
    if (attr == "depth") {
        pt.depth = v.to_double();
    } else if (attr == "p") {
        pt.p = v.to_double();
    } else {
        throw core::KeyError(std::string(attr));
    }
}

TEST(TableCopy, CellsInShownUnitsWithAPointAndQuotesOnlyWhereNeeded) {
    struct Case {
        const char* name;
        std::vector<Column> cols;
        std::vector<Map> rows;
        std::optional<std::string> system;
        std::string text;
    };
    // A lone empty cell is written as a pair of quotes, because plain empty text already means no
    // rows. An empty cell beside others needs no quotes. Converting gives a real number, so 120
    // inches become "10.0" while the untouched whole number 2 stays "2". Rows are joined by line
    // breaks with none after the last.
    const std::vector<Case> cases = {
        {"no rows", points(), {}, "SI", ""},
        {"one empty cell", {column("Note", "note", ColumnKind::Text)}, {Map{{"note", Value("")}}}, "SI", "\"\""},
        {"US depth in feet", points(), {Map{{"depth", Value(120)}, {"p", Value(2)}}}, "US", "10.0\t2"},
        {"no system, no factor", points(), {Map{{"depth", Value(120)}, {"p", Value(2.5)}}}, std::nullopt, "120\t2.5"},
        {"shortest forms", points(),
         {Map{{"depth", Value(0.1)}, {"p", Value(12.0)}}, Map{{"depth", Value(1e-05)}, {"p", Value(1e16)}},
          Map{{"depth", Value(std::numeric_limits<double>::infinity())}, {"p", Value(std::nan(""))}}},
         "SI", "0.1\t12.0\n1e-05\t1e+16\ninf\tnan"},
        {"missing map key, truth values", points(), {Map{{"p", Value(true)}}}, "SI", "\tTrue"},
        {"quoted text", {column("Note", "note", ColumnKind::Text), column("p", "p")},
         {Map{{"note", Value("a\tb \"c\"\nd")}, {"p", Value(1)}}}, "SI", "\"a\tb \"\"c\"\"\nd\"\t1"},
        {"choice as stored value", mixed(),
         {Map{{"name", Value("P1")}, {"depth", Value(24.0)}, {"run", Value(false)}}}, "US", "P1\t2.0\tFalse"},
    };
    for (const Case& c : cases) EXPECT_EQ(copy_rows(c.cols, c.rows, c.system), c.text) << c.name;
}

TEST(TableCopy, ButtonCellsAreCompactJsonAndRecordsNeedTheirFields) {
    Column data = column("Data", "data", ColumnKind::Button);
    // The JSON has no blanks after colons or commas and keeps the accented letter unescaped. As
    // the cell is quoted, the JSON's own quotes are doubled.
    const Map row{{"data", Value(Map{{"a", Value(1)}, {"b", Value(List{Value(1), Value(2.5)})}, {"c", Value("\u00e9")}})}};
    // The JSON's quotes make the cell a quoted one.
    EXPECT_EQ(copy_rows({data}, std::vector<Map>{row}), "\"{\"\"a\"\":1,\"\"b\"\":[1,2.5],\"\"c\"\":\"\"\u00e9\"\"}\"");
    // JSON has no form for NaN, so the copy is refused, whereas a plain number column writes
    // "nan".
    const Map bad{{"data", Value(List{Value(std::nan(""))})}};
    EXPECT_THROW(copy_rows({data}, std::vector<Map>{bad}), core::ValueError);

    std::vector<Map> maps = {Map{{"depth", Value(120)}, {"p", Value(3)}}};
    EXPECT_EQ(copy_rows(points(), VectorRows<Map>(maps, [] { return Map{}; }), "US"), "10.0\t3");

    // A Point holds doubles, so its 3 is written "3.0"; the whole number 3 in the Map above gave
    // "3".
    const std::vector<Point> pts = {{120.0, 3.0}};
    EXPECT_EQ(copy_rows(points(), pts, "US"), "10.0\t3.0");
    // A Point without the asked field is an error, in contrast to a Map without the key, which
    // gives an empty cell.
    EXPECT_THROW(copy_rows({column("Depth", "depth"), column("Load", "load")}, pts), core::KeyError);
}

TEST(TablePaste, ReadsNumbersChoicesAndTextIntoNewRecords) {
    Column count = column("Count", "n", ColumnKind::Int);
    struct Case {
        const char* name;
        std::string text;
        std::vector<Column> cols;
        bool decimal_comma;
        std::optional<std::string> system;
        std::vector<List> rows;
    };
    // A TAB or semicolon separates cells outright. Without either, the decimal setting decides:
    // under a decimal comma "1,5 2,5" is two numbers split at the blank, but in "1, 5" the comma
    // followed by a blank is the separator. Under a point, "1,2" is two cells. Title rows are
    // skipped despite other case, outer blanks, a unit in brackets or a question mark, as "Run?"
    // for "Run". With US, 10 feet are stored as 120 inches.
    const std::vector<Case> cases = {
        {"tab", "1\t2\n3.5\t-4e1", points(), false, "SI", {{1.0, 2.0}, {3.5, -40.0}}},
        {"decimal comma or point", "1,5\t1.5", points(), true, "SI", {{1.5, 1.5}}},
        {"comma decimals without delimiter", "1,5 2,5\n3,5  4", points(), true, "SI", {{1.5, 2.5}, {3.5, 4.0}}},
        {"comma and blank delimit", "1, 5", points(), true, "SI", {{1.0, 5.0}}},
        {"semicolons", "1,5;2,5", points(), true, "SI", {{1.5, 2.5}}},
        {"commas under a point locale", "1,2\n3, 4", points(), false, "SI", {{1.0, 2.0}, {3.0, 4.0}}},
        {"US feet back to inches", "10\t1", points(), false, "US", {{120.0, 1.0}}},
        {"trailing delimiters, CR LF", "1\t2\t\r\n3\t4\t\r\n", points(), false, "SI", {{1.0, 2.0}, {3.0, 4.0}}},
        {"title and blank lines", "Depth (m)\tp (kN/m)\n\n1\t2\n\n", points(), false, "SI", {{1.0, 2.0}}},
        {"header names in any case", " DEPTH \tP\n1\t2", points(), false, "SI", {{1.0, 2.0}}},
        {"whole numbers", "2.0\n-3", {count}, false, "US", {{2}, {-3}}},
        {"choices", "a\t1\tyes\nb\t2\tNO\nc\t3\t1\nd\t4\t0\ne\t5\tTrue\nf\t6\tfalse", mixed(), false, "SI",
         {{"a", 1.0, true}, {"b", 2.0, false}, {"c", 3.0, true}, {"d", 4.0, false}, {"e", 5.0, true},
          {"f", 6.0, false}}},
        {"text keeps blanks after a tab", "  a  \t1\tYes", mixed(), false, "SI", {{"  a  ", 1.0, true}}},
        {"quoted tab and line break", "\"x\ty\nz\"\t2\tno", mixed(), false, "SI", {{"x\ty\nz", 2.0, false}}},
        {"title of a text table", "name \t NOTE\nA\tB",
         {column("Name", "name", ColumnKind::Text), column("Note", "note", ColumnKind::Text)}, false, "SI",
         {{"A", "B"}}},
        {"title over a named table", "Name\tDepth (m)\tRun?\nP\t1\tYes", mixed(), false, "SI", {{"P", 1.0, true}}},
        {"title with the name column's own title", " name\tDepth (ft)\nP\t1", named(), false, "SI", {{"P", 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fields_of(paste(c.text, c.cols, c.decimal_comma, c.system), c.cols), c.rows);
    }
}

TEST(TablePaste, MalformedTextIsRefusedWithARowAndAReason) {
    Column count = column("Count", "n", ColumnKind::Int);
    struct Case {
        const char* name;
        std::string text;
        std::vector<Column> cols;
        bool decimal_comma;
        std::string message;
    };
    // The row number counts lines of the text, blank ones included, so the lone 3 after two blank
    // lines is in row 4. The same "1,5" fails in two ways: beside a TAB it stays one cell that is
    // not a number, while without one it splits at the comma and gives a cell too many.
    const std::vector<Case> cases = {
        {"blank", " \n\t", points(), false, "Clipboard is empty."},
        {"only a title", "Depth (m)\tp (kN/m)", points(), false, "No data rows found in the clipboard."},
        {"decimal comma under a point locale", "1,5\t2", points(), false, "Row 1, Depth: '1,5' is not a number"},
        {"decimal commas split into too many cells", "1,5\n2,5", {column("p", "p")}, false,
         "Row 1: expected 1 columns, found 2."},
        {"a missing cell", "1\t2\n3", points(), false, "Row 2: expected 2 columns, found 1."},
        {"an extra cell", "1\t2\t3", points(), false, "Row 1: expected 2 columns, found 3."},
        {"blank lines still count", "1\t2\n\n\n3", points(), false, "Row 4: expected 2 columns, found 1."},
        {"a title after data", "1\t2\nDepth (m)\tp (kN/m)", points(), false,
         "Row 2, Depth: 'Depth (m)' is not a number"},
        {"not a number", "1\t2\n3\tx", points(), false, "Row 2, p: 'x' is not a number"},
        {"digit-group underscores", "1_000\t2", points(), false, "Row 1, Depth: '1_000' is not a number"},
        // A first row of a numbers-only table with one misspelt cell is data.
        {"misspelt first row of a numbers-only table", "1\tx\n2\t3", points(), false,
         "Row 1, p: 'x' is not a number"},
        {"nan is data, not a title", "nan\t1", points(), false, "Row 1, Depth: a finite number is required"},
        {"infinity", "1\t-inf", points(), false, "Row 1, p: a finite number is required"},
        {"fraction in a whole-number column", "2.5", {count}, false, "Row 1, Count: a whole number is required"},
        {"unknown choice", "a\t1\tmaybe", mixed(), false, "Row 1, Run: choose one of the listed values"},
        // A first row with a typing error in its number is data, although its
        // only number cell holds a letter: its name cell is no title.
        {"misspelt first row of a named table", "Pile A\tl2\nPile B\t3", named(), false,
         "Row 1, Depth: 'l2' is not a number"},
        {"misspelt first row, other cell count", "Pile A\tl2\t\tx\nPile B\t3", named(), false,
         "Row 1: expected 2 columns, found 4."},
        {"unterminated quote", "\"abc\t1", points(), false, "Invalid table quoting: "},
        {"text after a closing quote", "\"a\"b\t1", points(), false, "Invalid table quoting: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            paste(c.text, c.cols, c.decimal_comma, "SI");
            ADD_FAILURE() << "accepted";
        } catch (const core::ValueError& e) {
            const std::string what = e.what();
            // An expected message that ends in a colon and a blank is only a prefix: what follows
            // is the detail of the quoting fault, which the test leaves open. The other messages
            // must match in full.
            if (c.message.ends_with(": ")) {
                EXPECT_TRUE(what.starts_with(c.message)) << what;
            } else {
                EXPECT_EQ(what, c.message);
            }
        }
    }
}

TEST(TablePaste, ButtonCellsGoThroughTheColumnsDecoder) {
    Column data = column("Data", "data", ColumnKind::Button);
    const std::vector<Column> cols = {column("p", "p"), data};
    EXPECT_THROW(
        {
            try {
                paste("1\t{\"a\": 1}", cols);
            } catch (const core::ValueError& e) {
                EXPECT_STREQ(e.what(), "Row 1, Data: this column does not support pasted data");
                // Thrown again so that the surrounding EXPECT_THROW sees it; without this the
                // check on the text would swallow the exception and the test would fail.
                throw;
            }
        },
        core::ValueError);

    std::vector<Column> decoding = cols;
    // The decoder receives the parsed JSON, not the cell's text. The factor of ten makes its
    // result differ from the input, so 20 in the record shows that the decoder's answer was
    // stored. Blanks around the JSON do no harm.
    decoding[1].clipboard_decode = [](const Value& v) {
        if (!v.is_map()) throw core::TypeError("a map is required");
        return Value(v.as_map().at("a").as_int() * 10);
    };
    EXPECT_EQ(fields_of(paste("1\t {\"a\": 2} ", decoding), decoding), (std::vector<List>{{1.0, 20}}));
    std::vector<Column> identity = cols;
    identity[1].clipboard_decode = [](const Value& v) { return v; };
    // The TAB inside the nested text must not split the cell on the way back. With a decoder that
    // changes nothing, copy and paste have to reproduce the whole structure.
    const Value nested(Map{{"k", Value(List{Value("a\tb"), Value(2.5)})}});
    const std::vector<Map> stored = {Map{{"p", Value(1.0)}, {"data", nested}}};
    EXPECT_EQ(fields_of(paste(copy_rows(identity, stored), identity), identity), (std::vector<List>{{1.0, nested}}));

    // The decoder's TypeError has to arrive as a ValueError that carries the row, the column and
    // the decoder's reason. For the cut-off JSON the reason is empty, so only the leading "Row 1,
    // Data: " is compared.
    for (const auto& [text, reason] : {std::pair<std::string, std::string>{"1\t[1]", "a map is required"},
                                       {"1\t{\"a\":", ""}}) {
        try {
            paste(text, decoding);
            ADD_FAILURE() << text;
        } catch (const core::ValueError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("Row 1, Data: " + reason)) << e.what();
        }
    }
}

TEST(TablePaste, CopiedRowsReadBackIntoTheOwnersRecords) {
    const std::vector<Point> pts = {{120.0, 0.1}, {1e-05, -2.5}};
    const std::string text = copy_rows(points(), pts, "US");
    const std::vector<Point> back = paste_rows<Point>(text, points(), [] { return Point{}; }, false, "US");
    ASSERT_EQ(back.size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Dividing by 12 for the copy and multiplying again for the paste can change the last
        // bits, so the depth is compared with a small tolerance. p has no unit and must come back
        // exactly.
        EXPECT_DOUBLE_EQ(back[i].depth, pts[i].depth);
        EXPECT_EQ(back[i].p, pts[i].p);
    }

    // The name holds a TAB before its line break, so the first line of the copied text contains
    // one and the quoted line break is read as part of the cell.
    const std::vector<Map> named = {Map{{"name", Value("a\tb\nc \"d\"")}, {"depth", Value(1.5)}, {"run", Value(true)}}};
    const std::vector<Column> cols = mixed();
    EXPECT_EQ(fields_of(paste(copy_rows(cols, named), cols), cols), (std::vector<List>{{"a\tb\nc \"d\"", 1.5, true}}));
    // Without a TAB on its first line the text is read line by line.
    const std::vector<Map> broken = {Map{{"name", Value("x\ny")}, {"depth", Value(1.0)}, {"run", Value(true)}}};
    // The copied text's first line is just a quote and an x, because the TABs come after the
    // name's line break. Read line by line, the quoted name falls apart and the paste is refused.
    EXPECT_THROW(paste(copy_rows(cols, broken), cols), core::ValueError);
}

}  // namespace
}  // namespace kelvara::ui::form_kit

namespace kelvara::ui::form_kit {
namespace {

// A paste into a table that takes only `keep` more rows reads those and
// counts the rest: what lies beyond is never converted, so a fault there
// refuses nothing, and a text of any length is counted as a spreadsheet
// would count its rows.
TEST(TablePaste, RowsPastWhatTheTableTakesAreCountedNotRead) {
    const std::vector<Column> cols = {test::column("Depth", "depth", ColumnKind::Float), test::column("p", "p")};
    // keep is the limit passed in, rows the number of rows actually converted and total the number
    // of data rows found in the whole text.
    struct Case {
        const char* what;
        const char* text;
        std::size_t keep;
        std::size_t rows;
        std::size_t total;
    };
    // In the first case the title and the blank line count for nothing, so four data rows remain,
    // of which two are read. In the second, the misplaced quote and the unclosed one lie past the
    // limit and still count as one row each, giving four. With a limit of 5 and two rows in the
    // text, both numbers are 2.
    const Case cases[] = {
        {"tab-separated, a title row and a blank line", "Depth\tp\n1\t2\n3\t4\n\n5\t6\n7\t8\n", 2, 2, 4},
        {"a faulty cell and a bad quote past the limit", "1\t2\n3\t4\nx\t\"y\"z\n\"open", 2, 2, 4},
        {"a quoted cell holding a line break is one row", "1\t2\n3\t\"a\nb\"\n5\t6\n", 1, 1, 3},
        {"blank-separated lines", "1 2\n3 4\n   \n5 6\r\n7 8", 3, 3, 4},
        {"everything fits", "1;2\n3;4\n", 5, 2, 2},
    };
    for (const Case& c : cases) {
        const detail::PastedRows pasted =
            detail::read_pasted_rows(QString::fromUtf8(c.text), cols, false, std::nullopt, c.keep);
        EXPECT_EQ(pasted.rows.size(), c.rows) << c.what;
        EXPECT_EQ(pasted.total, c.total) << c.what;
    }
    // Within what is read, a fault still refuses the paste.
    EXPECT_THROW(detail::read_pasted_rows(QStringLiteral("1\t2\nx\t4\n5\t6\n"), cols, false, std::nullopt, 2),
                 core::ValueError);
    // An empty limit means no limit, so both rows are read. The last check also fixes the form of
    // the result: one list per row, with its values in column order.
    const detail::PastedRows all = detail::read_pasted_rows(QStringLiteral("1\t2\n3\t4\n"), cols, false, std::nullopt, {});
    ASSERT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.rows[1], (std::vector<Value>{Value(3.0), Value(4.0)}));
}

}  // namespace
}  // namespace kelvara::ui::form_kit
