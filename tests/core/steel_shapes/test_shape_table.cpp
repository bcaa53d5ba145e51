/*
 * Checks the lookups into the steel shape table, by name or label and by family, and the rule for
 * where the table file lies. The lookups share one table for the whole process: set_table_file
 * names its file, the first lookup that needs it reads it, and the rows are then kept. The fixture
 * therefore sets the shipped file around each of its tests, and tests of unusual input first write
 * a small CSV into a temporary folder. Expected figures for real shapes come from the shipped
 * table, so a change to that table can fail them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/errors.h"
#include "core/base/os_error.h"
#include "core/steel_shapes/csv_rows.h"
#include "core/steel_shapes/shape_table.h"
#include "support/temp_dir.h"

namespace kelvara::core::steel_shapes {
namespace {

const std::string kShippedTable = std::string(KELVARA_RESOURCES) + "/aisc_shapes.csv";

// Reads the shipped table, or a file a test writes; the shipped one again
// afterwards.
class ShapeTable : public ::testing::Test {
protected:
    void SetUp() override { set_table_file(kShippedTable); }
    void TearDown() override { set_table_file(kShippedTable); }

    // Writes the text as the table file and reads from it.
    std::string use_table(const std::string& text) {
        // The path is set after the file is written, so the next lookup reads the new text. The
        // path is returned for tests that write the file a second time.
        const auto path = dir_ / "aisc_shapes.csv";
        testing::write_file(path, text);
        set_table_file(path.string());
        return path.string();
    }

    // GoogleTest makes a new fixture object for each test, so no test sees a table file written by
    // another.
    kelvara::testing::TempDir dir_;
};

// The US columns come first and the metric ones after them. Rows in the tests may be shorter,
// which leaves their last columns absent.
constexpr const char* kHeader = "edi,label,family,A,d,bf,tf,tw,Ix,Iy,t,A_si,d_si,bf_si,tf_si,tw_si,Ix_si,Iy_si,t_si\n";

TEST_F(ShapeTable, FindsShapesByNameAndLabel) {
    const auto w = get("W14X90");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->edi, "W14X90");
    EXPECT_EQ(w->family, "W");
    // The values run A, d, bf, tf, tw, Ix, Iy, t. A W shape has its thicknesses in tf and tw, so t
    // is 0.
    EXPECT_EQ(w->us, (ShapeValues{26.5, 14.0, 14.5, 0.71, 0.44, 999, 362, 0.0}));
    EXPECT_EQ(w->si, (ShapeValues{17100, 356, 368, 18.0, 11.2, 416000000.0, 151000000.0, 0.0}));

    const auto by_label = get("Pipe6STD");
    ASSERT_TRUE(by_label);
    // The name and the label lead to equal records, and canonical_name turns the label into the
    // edi name.
    EXPECT_EQ(by_label, get("Pipe6SCH40"));
    EXPECT_EQ(by_label->edi, "Pipe6SCH40");
    EXPECT_EQ(by_label->label, "Pipe6STD");
    EXPECT_EQ(canonical_name("Pipe6STD"), "Pipe6SCH40");
    EXPECT_EQ(canonical_name("Pipe6SCH40"), "Pipe6SCH40");
    EXPECT_EQ(canonical_name("HSS10X6X1/2"), "HSS10X6X.500");
}

TEST_F(ShapeTable, UsAndMetricValuesAreEachTheTablesOwn) {
    const auto s = get("S24X80");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->us.A, 23.5);
    EXPECT_EQ(s->si.A, 15200.0);  // not 23.5 in² converted (15161.3 mm²)
}

TEST_F(ShapeTable, FamilyConventionsOfTheRecords) {
    const auto pipe = get("Pipe6SCH40");
    EXPECT_EQ(pipe->us, (ShapeValues{5.20, 6.63, 0.0, 0.0, 0.0, 26.5, 26.5, 0.261}));  // d outside, t design wall
    // This is the wall in millimetres, 0.261 x 25.4 = 6.629. It has the same digits as the outside
    // diameter in inches above only by chance.
    EXPECT_EQ(pipe->si.t, 6.63);
    const auto angle = get("L6X4X1/2");  // short leg as d, long leg as bf
    EXPECT_EQ(angle->us.d, 4.0);
    EXPECT_EQ(angle->us.bf, 6.0);
    EXPECT_EQ(angle->us.t, 0.5);
    const auto tube = get("HSS10X6X1/2");
    EXPECT_EQ(tube->family, "HSS");
    EXPECT_EQ((std::vector<double>{tube->us.d, tube->us.bf, tube->us.t}), (std::vector<double>{10.0, 6.0, 0.465}));
    // A round tube has its diameter in d and 0 in bf. Its family differs from that of the
    // rectangular tube, although both names begin with HSS.
    const auto round = get("HSS20X.500");
    EXPECT_EQ(round->family, "HSS Round");
    EXPECT_EQ((std::vector<double>{round->us.d, round->us.bf, round->us.t}), (std::vector<double>{20.0, 0.0, 0.465}));
}

// Names are neither trimmed nor changed in case. For an unknown name get gives no record, while
// canonical_name hands the name back as it came. An unknown family gives an empty list, not an
// error.
TEST_F(ShapeTable, LookupsAreExact) {
    for (const char* name : {"W99X1", "w14x90", "W14X90 ", " W14X90", ""}) {
        EXPECT_EQ(get(name), std::nullopt) << name;
        EXPECT_EQ(canonical_name(name), name);
    }
    EXPECT_EQ(lookup_text(Value()), "");
    EXPECT_EQ(canonical_name(lookup_text(Value())), "");
    EXPECT_EQ(lookup_text(Value(std::string())), "");
    EXPECT_EQ(lookup_text(Value(std::string("W14X90"))), "W14X90");
    // A value that isn't text is looked up by its written form, here the integer 12 as the text
    // 12.
    EXPECT_EQ(lookup_text(Value(std::int64_t{12})), "12");
    EXPECT_TRUE(shapes_for("w").empty());
    EXPECT_TRUE(shapes_for("Hss Round").empty());
    EXPECT_TRUE(shapes_for("").empty());
}

TEST_F(ShapeTable, FamiliesInTheirOrder) {
    EXPECT_EQ(families(), (std::vector<std::string>{"W", "M", "S", "HP", "Pipe", "C", "MC", "WT", "MT", "ST", "L",
                                                    "2L", "HSS", "HSS Round"}));
    // A family on offer without a single shape would fail here.
    for (const std::string& f : families()) EXPECT_FALSE(shapes_for(f).empty()) << f;
}

TEST_F(ShapeTable, ShapesRunHeaviestFirstInTheDatabasesOrder) {
    struct Case {
        const char* family;
        const char* name;
        std::size_t index;
    };
    for (const Case& c : {Case{"S", "S24X121", 0}, Case{"M", "M12X11.8", 2}, Case{"Pipe", "Pipe6SCH40", 3},
                          Case{"HP", "HP14X89", 12}, Case{"W", "W14X90", 190}}) {
        const auto names = shapes_for(c.family);
        // Ends the test before the index below could run past the end of a list that is too short.
        ASSERT_GT(names.size(), c.index) << c.family;
        EXPECT_EQ(names[c.index], c.name) << c.family;
    }
}

TEST_F(ShapeTable, RecordAsAMap) {
    // The US values lie at the top level of the map and the metric ones in a nested map under si.
    // The order of the keys is part of the check.
    const Value v = get("S24X80")->to_value();
    std::vector<std::string> keys;
    for (const auto& [k, iteration] : v.as_map()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "d", "bf", "tf", "tw", "Ix", "Iy", "t", "si", "edi", "label",
                                              "family"}));
    EXPECT_EQ(v.as_map().get("A")->as_real(), 23.5);
    EXPECT_EQ(v.as_map().get("si")->as_map().get("A")->as_real(), 15200.0);
    EXPECT_EQ(v.as_map().get("family")->as_text(), "S");
}

// A cell that is no number, is empty or is absent reads as 0, while blanks around a number are
// accepted. In the first row abc gives A = 0, the padded 3 gives bf = 3, 1e2 gives tw = 100, and t
// has no cell and is 0.
TEST_F(ShapeTable, RowsWithoutNameCellsAndUnreadableNumbers) {
    use_table(std::string(kHeader) +
              ",OLD1,C,abc,2.5, 3 ,,1e2,-4,inf\n"   // edi empty: known by its label
              "N2,N2,C,1\n"                          // short line: the other columns absent
              "N3,OLD1,MC,5\n"                       // a later label never replaces OLD1
              "N2,L4,MC,7\n");                       // a later name replaces N2
    EXPECT_EQ(shapes_for("C"), (std::vector<std::string>{"OLD1", "N2"}));
    // Family lists follow the rows, so N2 stands under both C and MC, although a lookup of N2
    // finds just the later MC row with A = 7.
    EXPECT_EQ(shapes_for("MC"), (std::vector<std::string>{"N3", "N2"}));
    const auto old = get("OLD1");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->edi, "OLD1");
    EXPECT_EQ(old->us, (ShapeValues{0.0, 2.5, 3.0, 0.0, 100.0, -4.0, std::numeric_limits<double>::infinity(), 0.0}));
    EXPECT_EQ(get("N2")->us.A, 7.0);
    EXPECT_EQ(get("L4")->us.A, 7.0);
    EXPECT_EQ(canonical_name("L4"), "N2");
    EXPECT_EQ(get("N3")->us.A, 5.0);
}

TEST_F(ShapeTable, ColumnsByNameInAnyOrder) {
    // Columns are found by their header. One the table doesn't know, such as extra, is passed
    // over, and a quoted number reads like a plain one.
    use_table("family,Ix_si,label,extra,edi,A\r\n\"HSS Round\",\"1,5\",Z9,x,Z,\"2\"\r\n");
    const auto z = get("Z9");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->edi, "Z");
    EXPECT_EQ(z->family, "HSS Round");
    EXPECT_EQ(z->us.A, 2.0);
    EXPECT_EQ(z->si.Ix, 0.0);  // "1,5" is no number
    EXPECT_EQ(shapes_for("HSS Round"), std::vector<std::string>{"Z"});
}

TEST_F(ShapeTable, ByteOrderMarkBelongsToTheFirstName) {
    // The literal is split because a hex escape takes in the hex digits that follow it, and the e
    // and d of edi are hex digits.
    use_table("\xEF\xBB\xBF" "edi,label,family\nE1,L1,W\n");
    EXPECT_EQ(get("E1"), std::nullopt);  // no column is named edi
    // The marked header doesn't count as edi, so the row is known by its label instead.
    EXPECT_EQ(get("L1")->edi, "L1");
    EXPECT_EQ(steel_shapes::detail::shape_rows()->front().cells.front().first, "\xEF\xBB\xBF" "edi");
}

TEST_F(ShapeTable, MissingLabelColumnFailsEveryNameLookup) {
    use_table("edi,family,A\nW1,W,1\n");
    // Listing a family doesn't need the label column, so it still works where the name lookups
    // fail.
    EXPECT_EQ(shapes_for("W"), std::vector<std::string>{"W1"});
    // Two rounds, so that a failed first lookup can't leave an index behind from which the second
    // would answer.
    for (int i = 0; i < 2; ++i) {
        EXPECT_THROW(get("W1"), KeyError);
        EXPECT_THROW(canonical_name("W1"), KeyError);
    }
}

TEST_F(ShapeTable, FileNotUtf8FailsWithADecodingError) {
    // The byte FF never occurs in UTF-8. One such byte fails the lookups outright instead of
    // yielding a table without that row.
    use_table(std::string(kHeader) + "W\xFF,W,W\n");
    EXPECT_THROW(get("W14X90"), UnicodeDecodeError);
    EXPECT_THROW(shapes_for("W"), UnicodeDecodeError);
}

TEST_F(ShapeTable, MissingFileFailsUntilTheFileIsThere) {
    const std::string path = (dir_ / "aisc_shapes.csv").string();
    set_table_file(path);
    EXPECT_EQ(families().size(), 14u);  // needs no file
    try {
        get("W14X90");
        ADD_FAILURE() << "no error";
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(e.message(), "[Errno 2] No such file or directory: '" + path + "'");
    }
    EXPECT_THROW(shapes_for("W"), FileNotFoundError);
    EXPECT_THROW(steel_shapes::detail::shape_rows(), FileNotFoundError);
    // The failure isn't kept: once the file exists, the next lookup reads it without another call
    // of set_table_file.
    testing::write_file(path, std::string(kHeader) + "W14X90,W14X90,W,26.5\n");
    ASSERT_TRUE(get("W14X90"));
    EXPECT_EQ(get("W14X90")->us.A, 26.5);
}

TEST_F(ShapeTable, ReadOnceAndKept) {
    const std::string path = use_table(std::string(kHeader) + "W1,W1,W,1\n");
    const auto first = get("W1");
    // If lookups read the file again, W1 would now have A = 2 and W2 would be found.
    testing::write_file(path, std::string(kHeader) + "W1,W1,W,2\nW2,W2,W,3\n");
    EXPECT_EQ(get("W1"), first);  // a change of the file during a run is not seen
    EXPECT_EQ(get("W2"), std::nullopt);
    EXPECT_EQ(steel_shapes::detail::shape_rows(), steel_shapes::detail::shape_rows());
    EXPECT_EQ(steel_shapes::detail::name_index(), steel_shapes::detail::name_index());
}

TEST_F(ShapeTable, FolderAsTableFileIsAFileSystemError) {
    // The path exists but holds no readable file, which must end in an error and not in an empty
    // table.
    set_table_file(dir_.str());
    EXPECT_THROW(get("W14X90"), OSError);
}

TEST_F(ShapeTable, FirstCallsFromManyThreadsAgree) {
    set_table_file(kShippedTable);  // nothing read yet
    // Sized before the threads start, so the vector never moves and each thread writes an element
    // of its own. What they share is the table, whose first read they race for.
    std::vector<std::optional<ShapeRecord>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = get("W14X90"); });
    // The results are read only after the threads have ended.
    for (auto& t : threads) t.join();
    for (const auto& s : seen) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s, seen.front());
    }
}

TEST(TableLocation, ResourcesBesideTheProgramsFolder) {
    // The program's name and its folder are dropped and resources is added to what remains, here
    // /opt/kelvara. For a program in the root there is no folder further up, so the search stays
    // at the root.
    EXPECT_EQ(table_file_beside("/opt/kelvara/bin/kelvara-cli"), "/opt/kelvara/resources/aisc_shapes.csv");
    EXPECT_EQ(table_file_beside("/kelvara-cli"), "/resources/aisc_shapes.csv");
}

TEST(TableLocation, DefaultIsBesideTheRunningProgram) {
    set_table_file("");
    // On Linux this link names the running executable, which here is the test program itself.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(table_file(), table_file_beside(exe));
    set_table_file("/some/where.csv");
    EXPECT_EQ(table_file(), "/some/where.csv");
    // This test runs without the fixture, so it puts the shipped table back itself.
    set_table_file(kShippedTable);
}

TEST(TableLocation, BuildTreeHoldsTheTableBesideItsPrograms) {
    // bin/kelvara-cli of the build finds ../resources/aisc_shapes.csv.
    const auto built = testing::read_file(std::string(KELVARA_BINARY_DIR) + "/resources/aisc_shapes.csv");
    // Without this, two empty texts would pass the comparison below.
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(built, testing::read_file(kShippedTable));
    EXPECT_EQ(table_file_beside(std::string(KELVARA_BINARY_DIR) + "/bin/kelvara-cli"),
              std::string(KELVARA_BINARY_DIR) + "/resources/aisc_shapes.csv");
}

}  // namespace
}  // namespace kelvara::core::steel_shapes
