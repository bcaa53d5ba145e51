// The batch CSV: the nine values of a row, how each is written, the quoting,
// the line ends, and the file written whole or not at all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/batch/batch_run.h"
#include "support/temp_dir.h"

namespace kelvara::core::batch {
namespace {

using kelvara::testing::read_file;
using kelvara::testing::TempDir;
using kelvara::testing::write_file;

const std::string HEADER =
    "file,load_cases,max_abs_y_head,max_abs_Mmax,status,seconds,units,length_unit,moment_unit\r\n";

// Goes through both stages: csv_row picks and formats the values, csv_row_text quotes and joins
// them and adds the line end.
std::string csv_line(const BatchRecord& r) { return batch::detail::csv_row_text(csv_row(r)); }

TEST(BatchCsv, NumbersInShortestFormAndSecondsToThreeDecimals) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Scenario {
        double y;
        const char* field_text;
    };
    // Reals take the fewest digits that read back as the same double, and whole ones keep their
    // .0. Small numbers turn to exponent form below 0.0001, large ones somewhere between
    // 9999999999999998.0 and 1.2e16.
    const std::vector<Scenario> cases = {
        {1.5e-05, "1.5e-05"}, {2.0, "2.0"},        {0.00012, "0.00012"}, {0.0123, "0.0123"},
        {158.25, "158.25"},   {1e-05, "1e-05"},    {2.5e-07, "2.5e-07"}, {1.2e16, "1.2e+16"},
        {0.0, "0.0"},         {0.0001, "0.0001"},  {9999999999999998.0, "9999999999999998.0"},
        {std::nan(""), "nan"}, {inf, "inf"},
    };
    for (const Scenario& k : cases) {
        BatchRecord r;
        r.file = "a.kelv";
        r.y_top = k.y;
        r.mmax = 3.0;
        r.status = "OK";
        // The members left alone show their defaults: 0 load cases, 0.000 seconds and three empty
        // unit fields.
        EXPECT_EQ(csv_line(r), std::string("a.kelv,0,") + k.field_text + ",3.0,OK,0.000,,,\r\n") << k.field_text;
    }
    struct SecondsCase {
        double sec;
        const char* field_text;
    };
    // 2.0625 is exact in binary, a true tie, and goes to the even digit, 2.062. 0.0005 is stored
    // slightly above its decimal value and so rounds up to 0.001.
    for (const SecondsCase& d : std::vector<SecondsCase>{{0.0004, "0.000"}, {1.23456, "1.235"}, {0.0005, "0.001"},
                                             {12.0, "12.000"}, {2.0625, "2.062"}}) {
        BatchRecord r;
        r.sec = d.sec;
        const std::vector<Value> v = csv_row(r);
        // Must stop the test on failure, as the next check reads item 5 by index.
        ASSERT_EQ(v.size(), CSV_COLUMNS.size());
        // The seconds are already text in the row, which keeps their three decimals out of the
        // shortest form used for reals.
        EXPECT_EQ(v[5], Value(d.field_text)) << d.sec;
    }
}

TEST(BatchCsv, RowValuesInColumnOrder) {
    BatchRecord r;
    r.file = "p.kelv";
    // The path is set to show that it does not reach the row; only the file name does.
    r.path = "dir/p.kelv";
    r.nlc = 4;
    r.y_top = 0.5;
    r.status = "OK";
    r.units = "US";
    r.length_unit = "in";
    r.moment_unit = "in\xC2\xB7lbs";
    // mmax was never set, so it is None in the row and an empty field in the line, distinct from a
    // computed 0.0.
    EXPECT_EQ(csv_row(r), (std::vector<Value>{"p.kelv", 4, 0.5, Value(), "OK", "0.000", "US", "in",
                                                "in\xC2\xB7lbs"}));
    EXPECT_EQ(csv_line(r), "p.kelv,4,0.5,,OK,0.000,US,in,in\xC2\xB7lbs\r\n");
}

TEST(BatchCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Scenario {
        const char* status;
        const char* written_text;
    };
    // A comma, a double quote, CR or LF forces quotes, and a quote inside is doubled. Outer
    // blanks, tabs and semicolons do not, and an empty text stays bare.
    const std::vector<Scenario> cases = {
        {"aborted LC 2,5", "\"aborted LC 2,5\""},
        {"Input error: INPUT-DATA, LAYER-NO-MATERIAL", "\"Input error: INPUT-DATA, LAYER-NO-MATERIAL\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {" blanks and\ttabs ", " blanks and\ttabs "},
        {"semi;colon", "semi;colon"},
        {"", ""},
    };
    for (const Scenario& k : cases) {
        BatchRecord r;
        r.file = "f.kelv";
        r.status = k.status;
        EXPECT_EQ(csv_line(r), std::string("f.kelv,0,,,") + k.written_text + ",0.000,,,\r\n") << k.status;
    }
}

TEST(BatchCsv, TheFileHoldsTheHeaderAndOneRowPerRecord) {
    TempDir dir;
    const std::string path = (dir / "batch.csv").string();
    // With no records the file is still written, holding the header alone.
    write_csv(path, {});
    EXPECT_EQ(read_file(path), HEADER);

    BatchRecord a;
    a.file = "x.txt";
    // Colon, parentheses and asterisk need no quotes, unlike the comma in the other record's
    // status.
    a.status = "Unsupported file: unsupported file type (Kelvara project files: *.kelv)";
    a.sec = 0.0123;
    BatchRecord b;
    b.file = "b\xC3\xA9ton.kelv";
    b.nlc = 2;
    b.y_top = 0.0086;
    b.mmax = 151.25;
    b.status = "aborted LC 2,5";
    b.sec = 1.5;
    b.units = "SI";
    b.length_unit = "m";
    b.moment_unit = "kN\xC2\xB7m";
    // Writes over the file from above: the header appears once, so rows are replaced and not
    // appended.
    write_csv(path, {a, b});
    EXPECT_EQ(read_file(path),
              HEADER +
                  "x.txt,0,,,Unsupported file: unsupported file type (Kelvara project files: *.kelv),0.012,,,\r\n"
                  "b\xC3\xA9ton.kelv,2,0.0086,151.25,\"aborted LC 2,5\",1.500,SI,m,kN\xC2\xB7m\r\n");
}

TEST(BatchCsv, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
    TempDir dir;
    try {
        write_csv((dir / "no_such_folder" / "batch.csv").string(), {});
        ADD_FAILURE() << "written into a missing folder";
    } catch (const OSError&) {
    }
    // The write does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "no_such_folder"));

    // A record whose text cannot be stored as UTF-8 stops the write before
    // the old file is replaced.
    const std::string path = (dir / "old.csv").string();
    write_file(path, "old content\r\n");
    BatchRecord r;
    r.file = "\xED\xA0\x80.kelv";  // a lone surrogate
    EXPECT_THROW(write_csv(path, {r}), UnicodeEncodeError);
    EXPECT_EQ(read_file(path), "old content\r\n");
    // One entry means that the refused write left no temporary or partial file beside old.csv.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
    EXPECT_EQ(n, 1u);
}

}  // namespace
}  // namespace kelvara::core::batch
