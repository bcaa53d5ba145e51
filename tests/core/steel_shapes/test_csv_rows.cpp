/*
 * Checks how CSV text is split into records and how bytes that aren't UTF-8 are reported. The two
 * functions are tested apart: read_csv returns rows of cells, while check_utf8 throws at the first
 * bad sequence. The error messages are compared word for word, byte position included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/steel_shapes/csv_rows.h"

namespace kelvara::core::steel_shapes {
namespace {

using Records = std::vector<std::vector<std::string>>;

// A quote opens quoting only as the first character of a cell; inside an unquoted cell it is an
// ordinary character. Outside quotes, CR LF, LF and a lone CR each end one line, and an empty line
// gives no record, though a quoted empty cell does.
TEST(ReadCsv, SpreadsheetDialect) {
    struct Case {
        const char* what;
        std::string text;
        Records want;
    };
    const std::vector<Case> cases = {
        {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"last line without end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"CR LF and CR", "a,b\r\n1,2\r3,4\r", {{"a", "b"}, {"1", "2"}, {"3", "4"}}},
        {"blank lines skipped", "a\n\n\r\n1\n\n", {{"a"}, {"1"}}},
        {"empty cells kept", ",x,\n", {{"", "x", ""}}},
        {"quoted comma and doubled quote", "\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
        {"line break inside quotes", "\"two\nlines\",z\n", {{"two\nlines", "z"}}},
        {"quoted empty cell is a record", "\"\"\n", {{""}}},
        {"quote inside an unquoted cell", "ab\"c,d\n", {{"ab\"c", "d"}}},
        {"text after a closing quote", "\"ab\"c,d\n", {{"abc", "d"}}},
        {"blanks are kept", " a , b \n", {{" a ", " b "}}},
        {"cell open at the end", "x,\"open", {{"x", "open"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_csv(c.text), c.want) << c.what;
}

TEST(CheckUtf8, AcceptsUtf8AndNamesTheFirstBadByte) {
    EXPECT_NO_THROW(check_utf8("plain \xE2\x80\x93 en dash, \xC3\xA9, \xF0\x9F\x98\x80, \xEF\xBB\xBF bom"));
    struct Case {
        std::string bytes;
        const char* message;
    };
    // The position counts bytes from 0 and points at the lead byte of a bad sequence, not at the
    // byte that spoils it: in the third case E0 is reported at 1, after the x. A sequence cut
    // short by the end of the text has a reason of its own.
    const std::vector<Case> bad = {
        {"ab\xFF", "'utf-8' codec can't decode byte 0xff in position 2: invalid start byte"},
        {"\xC0\xAF", "'utf-8' codec can't decode byte 0xc0 in position 0: invalid start byte"},  // overlong
        {"x\xE0\x80\x80", "'utf-8' codec can't decode byte 0xe0 in position 1: invalid continuation byte"},
        {"\xED\xA0\x80", "'utf-8' codec can't decode byte 0xed in position 0: invalid continuation byte"},  // surrogate
        {"\xF4\x90\x80\x80", "'utf-8' codec can't decode byte 0xf4 in position 0: invalid continuation byte"},
        {"\xC3(", "'utf-8' codec can't decode byte 0xc3 in position 0: invalid continuation byte"},
        {"ok\xE2\x80", "'utf-8' codec can't decode byte 0xe2 in position 2: unexpected end of data"},
    };
    for (const Case& c : bad) {
        try {
            check_utf8(c.bytes);
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const UnicodeDecodeError& e) {
            EXPECT_EQ(e.message(), c.message);
            // The error also answers to the broader kind, so code that asks for a ValueError
            // accepts it.
            EXPECT_TRUE(e.is_kind("ValueError"));
            EXPECT_STREQ(e.kind_name(), "UnicodeDecodeError");
        }
    }
}

}  // namespace
}  // namespace kelvara::core::steel_shapes
