// The tool commands through the command line as users type them: the
// battered-pile calculator (batter), the LRFD combinations file (combos)
// and the Multi-File Analysis of other project files (batch).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/files/combinations_file.h"
#include "api/session/session.h"
#include "api_test_support.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using testing::fixture;

namespace fs = std::filesystem;
using core::Value;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

// A 30 m pipe in soft clay, SI, two shear load cases, no combinations.
core::Project soft_clay() { return fixture("runs/soft_clay.json"); }

// A combination with one load factor per load category (13), the first
// two given.
core::LRFDCase combination(std::string name, double dead, double live) {
    // The list gets all 13 factors at once, as a list of another length is refused on loading ("13
    // load factors are required"). The 11 categories that are not given stay at 0.0 and add no
    // load of their own.
    core::LRFDCase c;
    c.name = std::move(name);
    c.factors = core::List(13, Value(0.0));
    c.factors[0] = Value(dead);
    c.factors[1] = Value(live);
    return c;
}

// A temporary folder that is also the current folder during the test.
class ToolCommands : public ::testing::Test {
protected:
    // The old folder is noted before the switch, since afterwards it could no longer be asked for.
    // From here on a bare name in a command, such as out.lrfdc, means a file in dir_.
    void SetUp() override {
        old_cwd_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    // gtest runs this before it destroys the fixture's members, so the process has left the
    // temporary folder by the time dir_ is destroyed.
    void TearDown() override { fs::current_path(old_cwd_); }

    // The full path as the replies spell it. Commands are given short names, while the "Saved",
    // "Loaded" and "CSV written to" lines and the "file" entry of combos save answer with the
    // whole path.
    std::string at(const std::string& name) const { return (dir_.path() / name).string(); }
    void write_project(const std::string& name, const core::Project& p) const {
        write_file(dir_ / name, core::project::project_to_text(p));
    }

    TempDir dir_;
    fs::path old_cwd_;
};

// --- batter -------------------------------------------------------------------

TEST(BatterCommand, PlainFormPrintsSixDigitsAndKeepsFullPrecisionInData) {
    // project_angle goes into the project before the command runs, and angle is the one the reply
    // must report. The two differ where angle= overrides the project, and agree where the command
    // leaves it out.
    struct Case {
        const char* command;
        double project_angle;
        const char* text;
        double transverse, axial, angle;
    };
    // The transverse force is H cos a + V sin a and the axial force V cos a - H sin a. For 100, 50
    // and 10 degrees that is 98.4808 + 8.6824 = 107.163 and 49.2404 - 17.3648 = 31.8756; at -10
    // degrees the sine terms change sign. At 90 degrees the cosine of the rounded pi/2 is not
    // quite zero, and the tiny 6.12323e-15 is expected as it stands, not rounded to 0.
    const Case cases[] = {
        {"batter 100 50 angle=10", 0.0,
         "Pile batter 10 degrees: transverse force = 107.163 kN, axial force = 31.8756 kN", 107.16318418456731,
         31.87556988391737, 10.0},
        {"batter 100 50 angle=-10", 0.0,
         "Pile batter -10 degrees: transverse force = 89.7984 kN, axial force = 66.6052 kN", 89.79836641787429,
         66.60520541730344, -10.0},
        {"batter 100 0 angle=90", 0.0,
         "Pile batter 90 degrees: transverse force = 6.12323e-15 kN, axial force = -100 kN", 6.123233995736766e-15,
         -100.0, 90.0},
        {"batter 100 0", 0.0, "Pile batter 0 degrees: transverse force = 100 kN, axial force = 0 kN", 100.0, 0.0, 0.0},
        // Without angle= the project's own batter angle applies.
        {"BATTER 100 50", 10.0,
         "Pile batter 10 degrees: transverse force = 107.163 kN, axial force = 31.8756 kN", 107.16318418456731,
         31.87556988391737, 10.0},
    };
    for (const Case& c : cases) {
        core::Project p = soft_clay();
        p.pile_batter_angle = c.project_angle;
        Session s(std::move(p));
        const Reply r = s.command(c.command);
        ASSERT_TRUE(r.ok) << c.command << ": " << r.text;
        EXPECT_EQ(r.text, c.text) << c.command;
        // The data is compared bit for bit, not within a tolerance. A change to the order of the
        // arithmetic, or data taken from the six-digit text, can fail here while the text above
        // still matches.
        const core::Map& d = r.data.as_map();
        EXPECT_EQ(d.at("transverse").as_real(), c.transverse) << c.command;
        EXPECT_EQ(d.at("axial").as_real(), c.axial) << c.command;
        EXPECT_EQ(d.at("angle").as_real(), c.angle) << c.command;
        // The plain form only calculates: unlike paste and rotate it must leave the project
        // unmodified and add no undo step.
        EXPECT_FALSE(s.modified()) << c.command;
        EXPECT_EQ(s.undo_count(), 0u) << c.command;
    }
}

TEST(BatterCommand, UsForcesAreInPounds) {
    // The numbers are those of the SI case with another unit name, so H and V are taken in the
    // session's own units and are not converted.
    Session s("US");
    EXPECT_EQ(s.command("batter 100 50 angle=10").text,
              "Pile batter 10 degrees: transverse force = 107.163 lbs, axial force = 31.8756 lbs");
}

TEST(BatterCommand, RefusalsNameTheFirstFault) {
    struct Case {
        const char* command;
        const char* message;
    };
    // This usage answers a wrong number of plain words, too few or too many. paste and rotate each
    // have a usage of their own once their word has been recognised.
    const char* plain_usage = "Usage: batter <H> <V> [angle=deg] | batter paste <lc> <H> <V> | batter rotate";
    // Load cases are numbered from 1, so with the fixture's two cases both 0 and 3 are out of
    // range. Where a command has several faults only one is named: of foo=1 and bar=2 the first,
    // and of x and y the x.
    const Case cases[] = {
        {"batter", plain_usage},
        {"batter 100", plain_usage},
        {"batter 100 50 20", plain_usage},
        {"batter rotate now", "Usage: batter rotate [angle=deg]"},
        {"batter paste 1 100", "Usage: batter paste <load case> <H> <V> [angle=deg]"},
        {"batter paste 1 100 50 9", "Usage: batter paste <load case> <H> <V> [angle=deg]"},
        // An unknown option comes before any usage check; the angle before both.
        {"batter foo=1", "'foo' is not an option of batter (angle=)."},
        {"batter 1 2 angle=5 foo=1 bar=2", "'foo' is not an option of batter (angle=)."},
        {"batter angle=steep foo=1", "Expected a number, got 'steep'."},
        {"batter x y", "Expected a number, got 'x'."},
        {"batter paste 3 100 50", "Load case 3 does not exist (1..2)."},
        {"batter paste 0 100 50", "Load case 0 does not exist (1..2)."},
        {"batter paste 1.5 100 50", "Expected a whole number, got '1.5'."},
        {"batter paste 1 h 50", "Expected a number, got 'h'."},
    };
    for (const Case& c : cases) {
        // Each command gets a fresh session, so a step left behind by one refusal cannot be hidden
        // by, or blamed on, another.
        Session s(soft_clay());
        const Reply r = s.command(c.command);
        EXPECT_FALSE(r.ok) << c.command;
        EXPECT_EQ(r.text, c.message) << c.command;
        EXPECT_FALSE(s.modified()) << c.command;
        EXPECT_EQ(s.undo_count(), 0u) << c.command;
    }

    // With no load cases at all even number 1 is refused. The upper end of the range is simply the
    // count, which is why the message reads 1..0.
    core::Project none = soft_clay();
    none.pile_head_loads.clear();
    Session s(std::move(none));
    EXPECT_EQ(s.command("batter paste 1 100 50").text, "Load case 1 does not exist (1..0).");
}

TEST(BatterCommand, PasteReplacesTheShearOnlyWhereTheCaseHasOne) {
    // What v1 means depends on load_type. For type 2 it is a shear force and paste may overwrite
    // it; for types 4 and 5 it is a pile-head deflection, and a force written there would be read
    // as a length.
    struct Case {
        std::int64_t load_type;
        double v1_after;
        const char* text;
    };
    const Case cases[] = {
        {2, 107.16318418456731, "Load case 2: transverse 107.163 kN, axial 31.8756 kN."},
        {4, 0.01,
         "Load case 2: transverse 107.163 kN, axial 31.8756 kN. Load case 2 specifies the pile-head deflection and "
         "moment, so there is no shear force to replace. Only the axial force was pasted."},
        {5, 0.01,
         "Load case 2: transverse 107.163 kN, axial 31.8756 kN. Load case 2 specifies the pile-head deflection and "
         "slope, so there is no shear force to replace. Only the axial force was pasted."},
    };
    for (const Case& c : cases) {
        core::Project p = soft_clay();
        // Index 1 is the load case that the command calls 2.
        p.pile_head_loads[1].load_type = c.load_type;
        // A value that no rotation here yields: type 2 must replace it with 107.163, while types 4
        // and 5 must still hold 0.01 after the paste.
        p.pile_head_loads[1].v1 = 0.01;
        Session s(std::move(p));
        const Reply r = s.command("batter paste 2 100 50 angle=10");
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.text, c.text);
        // The data carries both calculated forces even when only the axial one was pasted, so a
        // caller cannot tell from it that the shear was left out; the text says so.
        EXPECT_EQ(r.data.as_map().at("transverse").as_real(), 107.16318418456731);
        EXPECT_EQ(r.data.as_map().at("axial").as_real(), 31.87556988391737);
        const core::PileHeadLoad& lc = s.project().pile_head_loads[1];
        EXPECT_EQ(double(lc.v1), c.v1_after);
        EXPECT_EQ(double(lc.axial), 31.87556988391737);
        // The neighbouring load case must come through untouched, which also catches a number used
        // as an index without taking off 1.
        EXPECT_EQ(s.project().pile_head_loads[0], soft_clay().pile_head_loads[0]);
        EXPECT_TRUE(s.modified());
        // Shear and axial force change together as one undo step.
        EXPECT_EQ(s.undo_count(), 1u);
    }
}

TEST(BatterCommand, RotateTurnsShearCasesEachTimeAndUndoStepsBack) {
    core::Project p = soft_clay();
    // After the resize the three cases have types 1, 4 and 2. Types 1 and 2 specify a shear and
    // are turned, type 4 is skipped, hence the count of 2 in the reply.
    p.pile_head_loads.resize(3);
    p.pile_head_loads[0].load_type = 1;
    p.pile_head_loads[1].load_type = 4;
    p.pile_head_loads[1].v1 = 0.01;
    p.pile_head_loads[1].axial = 50.0;
    p.pile_head_loads[2].load_type = 2;
    p.pile_head_loads[2].v1 = 100.0;
    p.pile_head_loads[2].axial = 50.0;
    Session s(p);
    // The snapshot comes from the session, not from p, so the last undo is compared with what the
    // session itself held before the first command.
    const std::vector<core::PileHeadLoad> before = s.project().pile_head_loads;

    Reply r = s.command("batter rotate angle=10");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text,
              "Rotated the shear and axial forces of 2 load case(s) by 10 degrees (load cases that specify a "
              "pile-head deflection are not changed).");
    EXPECT_EQ(r.data.as_map().at("rotated").as_int(), 2);
    const std::vector<core::PileHeadLoad> once = s.project().pile_head_loads;
    EXPECT_EQ(double(once[2].v1), 107.16318418456731);
    EXPECT_EQ(double(once[2].axial), 31.87556988391737);
    // A case that specifies a deflection is left alone entirely, its axial force of 50 included.
    // Paste differs here: it does write the axial force of such a case.
    EXPECT_EQ(once[1], before[1]);

    ASSERT_TRUE(s.command("batter rotate angle=10").ok);
    // The second turn starts from the forces already turned, not from the original ones: 107.163
    // and 31.8756 become a shear of about 111.07, the same as a single turn by 20 degrees.
    // Repeating the command is therefore not harmless.
    EXPECT_NE(double(s.project().pile_head_loads[2].v1), double(once[2].v1));
    EXPECT_EQ(s.undo_count(), 2u);
    // Each undo takes back one rotation: the first returns to the forces turned once, the second
    // to the snapshot taken before any command.
    s.undo();
    EXPECT_EQ(s.project().pile_head_loads, once);
    s.undo();
    EXPECT_EQ(s.project().pile_head_loads, before);
}

TEST(BatterCommand, RotateWithNothingToTurnStillPublishesAStep) {
    core::Project p = soft_clay();
    // Type 5 specifies a deflection, so no case qualifies for turning.
    for (core::PileHeadLoad& lc : p.pile_head_loads) lc.load_type = 5;
    Session s(std::move(p));
    const Reply r = s.command("batter rotate");
    ASSERT_TRUE(r.ok) << r.text;
    // A count of 0 is still a success, and it still marks the project as modified and adds an undo
    // step. Callers must read "rotated" to learn whether a force was changed.
    EXPECT_EQ(r.data.as_map().at("rotated").as_int(), 0);
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.undo_count(), 1u);
}

// --- combos -------------------------------------------------------------------

core::Project with_combinations() {
    core::Project p = soft_clay();
    // The second name has a letter outside ASCII, so that saving and loading must both carry it
    // through as UTF-8.
    p.lrfd_cases = {combination("Strength I", 1.25, 1.75),
                    combination("Service \u00e9", 1.0, 1.0)};
    return p;
}

TEST_F(ToolCommands, CombosSaveThenLoadRestoresTheCombinationsAsOneStep) {
    Session s(with_combinations());
    Reply r = s.command("combos save out");
    ASSERT_TRUE(r.ok) << r.text;
    // The name was given without a suffix; the reply shows the file actually written, suffix and
    // folder included.
    EXPECT_EQ(r.text, "Saved 2 LRFD combinations: " + at("out.lrfdc"));
    EXPECT_EQ(r.data.as_map().at("file").as_text(), at("out.lrfdc"));
    // Saving combinations writes a side file and is no edit of the project, nor does it count as
    // one.
    EXPECT_FALSE(s.modified());
    const std::string text = read_file(dir_ / "out.lrfdc");
    // The first 28 characters run up to the first space of the indent after the opening bracket.
    // They fix the wrapping object, its key and the line breaks.
    EXPECT_EQ(text.substr(0, 28), "{\n  \"lrfd_combinations\": [\n ");
    EXPECT_NE(text.find("\"name\": \"Service \u00e9\""), std::string::npos);
    // A whole-valued factor keeps its decimal point in the file, so it reads back as a real
    // number.
    EXPECT_NE(text.find("\"factor\": 1.0,"), std::string::npos);
    EXPECT_EQ(text.back(), '}');

    Session other(soft_clay());
    // Command words are accepted in capitals; the file name is given exactly as it was written.
    r = other.command("COMBOS LOAD out.lrfdc");
    ASSERT_TRUE(r.ok) << r.text;
    EXPECT_EQ(r.text, "Loaded 2 LRFD combinations: " + at("out.lrfdc"));
    EXPECT_EQ(r.data.as_map().at("n").as_int(), 2);
    // The comparison is with a newly built project, so names and all 13 factors of both
    // combinations have to survive the trip through the file.
    EXPECT_EQ(other.project().lrfd_cases, with_combinations().lrfd_cases);
    EXPECT_TRUE(other.modified());
    EXPECT_EQ(other.undo_count(), 1u);
    // The loaded combinations arrive as a single step, so one undo empties the list again.
    other.undo();
    EXPECT_TRUE(other.project().lrfd_cases.empty());
}

TEST_F(ToolCommands, CombosSaveAddsTheSuffixOnlyWhenNeitherIsThere) {
    // The two accepted suffixes are .lrfdc and .json in any letter case. Any other suffix is kept
    // and .lrfdc is added behind it, so c.txt becomes c.txt.lrfdc and not c.lrfdc. The last pair
    // goes through a folder this test never creates: the path is reduced to d before it is used.
    const std::pair<const char*, const char*> cases[] = {
        {"out", "out.lrfdc"}, {"A.LRFDC", "A.LRFDC"}, {"b.JSON", "b.JSON"}, {"c.txt", "c.txt.lrfdc"},
        {"sub/../d", "d.lrfdc"}};
    for (const auto& [word, written] : cases) {
        Session s(with_combinations());
        const Reply r = s.command(std::string("combos save ") + word);
        ASSERT_TRUE(r.ok) << word << ": " << r.text;
        EXPECT_EQ(r.data.as_map().at("file").as_text(), at(written));
        EXPECT_TRUE(fs::exists(dir_ / written)) << written;
    }
}

TEST_F(ToolCommands, CombosLoadReadsTheWindowsFormsToo) {
    // A byte-order mark, a bare list, unknown keys and missing fields.
    write_file(dir_ / "bare.lrfdc",
               "\xEF\xBB\xBF[{\"name\": \"Extreme\", \"factors\": [1, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "
               "\"colour\": \"red\"}, {}]");
    Session s(soft_clay());
    const Reply r = s.command("combos load bare.lrfdc");
    ASSERT_TRUE(r.ok) << r.text;
    ASSERT_EQ(s.project().lrfd_cases.size(), 2u);
    EXPECT_EQ(s.project().lrfd_cases[0].name, "Extreme");
    // factor_at counts from 0, so 1 is the second number of the list, 0.5.
    EXPECT_EQ(s.project().lrfd_cases[0].factor_at(1), 0.5);
    // The empty object counts as a combination and takes the default for each missing field; it is
    // neither skipped nor refused.
    EXPECT_EQ(s.project().lrfd_cases[1], core::LRFDCase());
}

// A file of more combinations than the analysis takes loads the first 100,
// and the reply says how many of how many.
TEST_F(ToolCommands, CombosLoadKeepsTheCombinationsTheAnalysisTakes) {
    const struct {
        int in_file;
        std::size_t kept;
        const char* text;
    } cases[] = {
        {100, 100, "Loaded 100 LRFD combinations: "},
        {150, 100, "Loaded 100 of the 150 LRFD combinations (up to 100 are allowed): "},
    };
    for (const auto& c : cases) {
        std::string text = "[";
        // The names run from C1 in file order, with a comma before each entry but the first, so a
        // name tells an entry's place in the file.
        for (int i = 0; i < c.in_file; ++i) text += (i > 0 ? ", {\"name\": \"C" : "{\"name\": \"C") + std::to_string(i + 1) + "\"}";
        write_file(dir_ / "many.lrfdc", text + "]");
        Session s(soft_clay());
        const Reply r = s.command("combos load many.lrfdc");
        ASSERT_TRUE(r.ok) << r.text;
        EXPECT_EQ(r.text, c.text + at("many.lrfdc"));
        ASSERT_EQ(s.project().lrfd_cases.size(), c.kept);
        // The last name tells which entries were kept: C100 means the first 100 of the 150, where
        // C150 would mean the last ones.
        EXPECT_EQ(s.project().lrfd_cases.back().name, "C" + std::to_string(c.kept));
        // "n" is the number loaded, not the number found in the file: 100 for the file of 150.
        EXPECT_EQ(r.data.as_map().at("n").as_int(), static_cast<std::int64_t>(c.kept));
    }
}

// What the program writes it reads back whole: combinations beyond what
// loading keeps, or a file beyond what a combinations file may hold, are
// refused before anything is written, naming the limit; at the limits the
// file loads back whole.
TEST_F(ToolCommands, CombosSaveRefusesAFileThatWouldNotLoadBackWhole) {
    // name_chars pads each name with x, which makes the file large without adding combinations.
    // That way the size limit can be reached with two of them, well under the limit on their
    // number.
    const auto named = [](std::size_t n, std::size_t name_chars) {
        core::Project p = soft_clay();
        for (std::size_t i = 0; i < n; ++i)
            p.lrfd_cases.push_back(combination("C" + std::to_string(i + 1) + std::string(name_chars, 'x'), 1.2, 1.6));
        return p;
    };
    const std::string nothing = " Nothing was saved; remove combinations and try again.";
    // Two names of 2 * 1024 * 1024 characters already come to 4,194,304, so with the factors and
    // punctuation the file goes over 4 MB. Taking 4,000 from each name leaves 8,000 characters for
    // the rest, and the file fits.
    const struct {
        const char* what;
        core::Project project;
        std::string refusal;  // empty: saved and loaded back whole
    } cases[] = {
        {"as many as loading keeps", named(100, 0), ""},
        {"more than loading keeps", named(150, 0),
         "The 150 LRFD combinations are more than the 100 that loading a combinations file keeps, and could not be "
         "read back whole." + nothing},
        {"a file just within the size limit", named(2, 2 * 1024 * 1024 - 4000), ""},
        {"a file beyond the size limit", named(2, 2 * 1024 * 1024),
         "The file of the 2 LRFD combinations would take 4.0 MB, more than the 4 MB that a combinations file may "
         "hold, and could not be read back." + nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target already exists with known content, so a refusal that came after the file was
        // opened for writing would show as lost text.
        write_file(dir_ / "kept.lrfdc", "former");
        Session s(c.project);
        const Reply r = s.command("combos save kept.lrfdc");
        if (!c.refusal.empty()) {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.text, c.refusal);
            EXPECT_EQ(read_file(dir_ / "kept.lrfdc"), "former");
            continue;
        }
        // Only the start of the text is printed on failure, as the names in these cases can be
        // millions of characters long.
        ASSERT_TRUE(r.ok) << r.text.substr(0, 300);
        Session other(soft_clay());
        const Reply loaded = other.command("combos load kept.lrfdc");
        ASSERT_TRUE(loaded.ok) << loaded.text.substr(0, 300);
        EXPECT_EQ(other.project().lrfd_cases, c.project.lrfd_cases);
    }
}

TEST_F(ToolCommands, CombosRefusals) {
    // The places in the messages follow from these texts. The broken one is 23 characters long, so
    // the missing value is reported at column 24, just past its end; the stray byte of latin.lrfdc
    // is its 12th. Lines and columns count from 1, while list positions such as [1] count from 0.
    const std::pair<const char*, const char*> files[] = {
        {"empty.lrfdc", "{\"lrfd_combinations\": []}"},
        {"nokey.lrfdc", "{\"combinations\": [{\"name\": \"A\"}]}"},
        {"number.lrfdc", "[{\"name\": \"A\"}, 3]"},
        {"text.lrfdc", "{\"lrfd_combinations\": [\"A\"]}"},
        {"broken.lrfdc", "{\"lrfd_combinations\": ["},
        {"latin.lrfdc", "[{\"name\": \"\xE9\"}]"},
    };
    for (const auto& [name, content] : files) write_file(dir_ / name, content);
    const char* usage = "Usage: combos save <file.lrfdc> | combos load <file.lrfdc>";
    const std::string invalid = "File does not contain a valid list of LRFD combinations.";
    const std::pair<std::string, std::string> cases[] = {
        {"combos", usage},
        {"combos save", usage},
        {"combos keep a.lrfdc", usage},
        {"combos load a.lrfdc b.lrfdc", usage},
        {"combos load empty.lrfdc", "No LRFD combinations were found in that file."},
        {"combos load nokey.lrfdc", invalid + " The object at line 1 has no member \"lrfd_combinations\"."},
        {"combos load number.lrfdc", invalid + " [1] (line 1) is a number, not a combination object."},
        {"combos load text.lrfdc", invalid + " lrfd_combinations[0] (line 1) is a text, not a combination object."},
        {"combos load broken.lrfdc",
         "broken.lrfdc is not JSON text: Expecting value at line 1, column 24, in lrfd_combinations[0]."},
        {"combos load latin.lrfdc", "latin.lrfdc is not UTF-8 text (byte 0xe9 at line 1, column 12, in [0].name)."},
        {"combos load missing.lrfdc", "missing.lrfdc could not be read: No such file or directory."},
        {"combos save none.lrfdc",
         "There are no LRFD load combinations to save yet. Define them first (lrfdcases, Loading > Load & "
         "Resistance Cases)."},
    };
    for (const auto& [command, message] : cases) {
        Session s(soft_clay());
        const Reply r = s.command(command);
        EXPECT_FALSE(r.ok) << command;
        EXPECT_EQ(r.text, message) << command;
        EXPECT_FALSE(s.modified()) << command;
    }
    // With nothing to save, the refusal must come before the file is created.
    EXPECT_FALSE(fs::exists(dir_ / "none.lrfdc"));
}

TEST_F(ToolCommands, CombosLoadValidatesTheCombinationsAsAProject) {
    // A factor list that is present must be complete: two numbers are not filled up with zeros. A
    // list left out altogether is accepted, as the empty object in bare.lrfdc shows.
    write_file(dir_ / "bad.lrfdc", "[{\"name\": \"A\", \"factors\": [1.2, 1.6]}]");
    Session s(soft_clay());
    const Reply r = s.command("combos load bad.lrfdc");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text,
              "bad.lrfdc holds values that no LRFD combination can take:\n[0].factors (line 1): 13 load factors are "
              "required (one per load category)");
    // A refused load leaves the project without any of the file's combinations and adds no undo
    // step.
    EXPECT_TRUE(s.project().lrfd_cases.empty());
    EXPECT_EQ(s.undo_count(), 0u);
}

// --- batch --------------------------------------------------------------------

TEST_F(ToolCommands, BatchRefusalsAnalyseNothing) {
    write_project("a.kelv", soft_clay());
    // Comments and blank lines name no files, so this list leaves the batch empty and the answer
    // is the usage, as if no file had been given.
    write_file(dir_ / "comments.txt", "# nothing here\n\n   \n");
    // The length is passed because the text holds zero bytes; without it the string would end at
    // the first of them, after 8 bytes.
    write_file(dir_ / "image.txt", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    const char* usage = "Usage: batch <file.kelv|pattern> ... [list=files.txt] [csv=out.csv]";
    // A pattern that matches nothing refuses the whole batch, even beside a.kelv, which exists. A
    // plain name that is missing does not: it becomes a row in the report.
    const std::pair<std::string, std::string> cases[] = {
        {"batch", usage},
        {"batch list=comments.txt", usage},
        {"batch list= csv=out.csv", usage},
        {"batch a.kelv none*.kelv csv=out.csv", "No file matches none*.kelv."},
        {"batch a.kelv sub/?.kelv csv=out.csv", "No file matches sub/?.kelv."},
        {"batch a.kelv [xyz].kelv csv=out.csv", "No file matches [xyz].kelv."},
        {"batch list=nolist.txt csv=out.csv", "nolist.txt could not be read: No such file or directory."},
        {"batch list=image.txt csv=out.csv",
         "The file is not a file list (a text file with one project path per line)."},
    };
    for (const auto& [command, message] : cases) {
        Session s(soft_clay());
        const Reply r = s.command(command);
        EXPECT_FALSE(r.ok) << command;
        EXPECT_EQ(r.text, message) << command;
    }
    // Several of these commands name both a good project and csv=, so an existing out.csv would
    // mean that a batch had started before its refusal.
    EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
}

std::vector<std::string> files_of(const Reply& r) {
    std::vector<std::string> out;
    // "file" holds the name without its folder, so sub/d.kelv is listed as d.kelv.
    for (const Value& rec : r.data.as_map().at("files").as_list()) out.push_back(rec.as_map().at("file").as_text());
    return out;
}

TEST_F(ToolCommands, BatchCollectsPatternsThenTheListInOrder) {
    for (const char* name : {"c.kelv", "a.kelv", "B.kelv", ".hidden.kelv"}) write_project(name, soft_clay());
    fs::create_directory(dir_ / "sub");
    write_project("sub/d.kelv", soft_clay());
    write_file(dir_ / "files.txt", "# the list\nsub/d.kelv\n\"c.kelv\"\n");
    Session s(soft_clay());
    Reply r = s.command("batch c.kelv *.kelv list=files.txt");
    ASSERT_TRUE(r.ok) << r.text;
    // First c.kelv as typed, then the pattern's matches B, a and c with capitals sorted first,
    // then the list's two lines with the quotes taken off. Repeats are kept, so c.kelv is analysed
    // three times and the count is 6. The pattern passes over .hidden.kelv and does not look into
    // sub.
    EXPECT_EQ(files_of(r), (std::vector<std::string>{"c.kelv", "B.kelv", "a.kelv", "c.kelv", "d.kelv", "c.kelv"}));
    EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "6/6 files OK");
    // The session's own project stays as it was.
    EXPECT_FALSE(s.modified());
    // The batch's results go into the reply and are not kept as results of the session's own
    // project.
    EXPECT_FALSE(s.results().load_cases.has_value());

    // Files starting with a dot are matched only when the pattern itself starts with one.
    r = s.command("batch .*.kelv");
    EXPECT_EQ(files_of(r), std::vector<std::string>{".hidden.kelv"});
}

TEST_F(ToolCommands, BatchReportsEachFileAndWritesTheCsvWhenAsked) {
    write_project("a.kelv", soft_clay());
    Session s(soft_clay());
    const Reply r = s.command("batch a.kelv missing.kelv csv=out");
    ASSERT_TRUE(r.ok) << r.text;
    const std::string csv_line = "\nCSV written to " + at("out.csv");
    // Without this check a shorter reply would make the subtraction below wrap round to a huge
    // position, and substr would throw.
    ASSERT_GE(r.text.size(), csv_line.size());
    EXPECT_EQ(r.text.substr(r.text.size() - csv_line.size()), csv_line);
    EXPECT_EQ(r.text.substr(0, r.text.find('\n')), "1/2 files OK");
    // The first column is as wide as the longest name: the 12 characters of missing.kelv and a gap
    // of two put load_cases at position 14.
    EXPECT_NE(r.text.find("file          load_cases  max_y_head  max_Mmax  status"), std::string::npos) << r.text;

    const core::List& files = r.data.as_map().at("files").as_list();
    ASSERT_EQ(files.size(), 2u);
    const core::Map& ok = files[0].as_map();
    const core::Map& bad = files[1].as_map();
    EXPECT_EQ(ok.get("path"), nullptr);
    EXPECT_EQ(ok.at("status").as_text(), "OK");
    EXPECT_EQ(ok.at("nlc").as_int(), 2);
    EXPECT_TRUE(ok.at("y_top").is_real());
    EXPECT_EQ(ok.at("units").as_text(), "SI");
    EXPECT_NE(bad.at("status").as_text(), "OK");
    // A file without results has none for its maxima, not 0, which could be taken for a calculated
    // value.
    EXPECT_TRUE(bad.at("y_top").is_none());
    EXPECT_TRUE(bad.at("mmax").is_none());
    // The missing file's row shows dashes for its maxima.
    const std::string row = r.text.substr(r.text.find("missing.kelv"));
    EXPECT_NE(row.find("\u2014"), std::string::npos) << row;

    // The CSV's lines end in \r\n. Cutting at \n leaves the \r on the header, which the expected
    // text therefore includes.
    const std::string csv = read_file(dir_ / "out.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "file,load_cases,max_abs_y_head,max_abs_Mmax,status,seconds,units,length_unit,moment_unit\r");
}

// A batch fails only when none of its files could be read as a project;
// a project that was read and then stopped by its model check is a result.
TEST_F(ToolCommands, ABatchFailsWhenNoneOfItsFilesCouldBeRead) {
    write_project("a.kelv", soft_clay());
    write_file(dir_ / "broken.kelv", "{not json");
    core::Project stopped = soft_clay();
    // The file itself is a well-formed project; the zero length is what its model check stops.
    // This separates a project that was read from the two that were not.
    stopped.pile_total_length = 0.0;
    write_project("stopped.kelv", stopped);
    // One readable file is enough for success: a.kelv with missing.kelv succeeds, missing.kelv
    // with broken.kelv fails.
    const struct {
        const char* command;
        bool ok;
    } cases[] = {
        {"batch missing.kelv", false},       {"batch broken.kelv", false},
        {"batch missing.kelv broken.kelv", false}, {"batch a.kelv missing.kelv", true},
        {"batch stopped.kelv", true},        {"batch a.kelv", true},
    };
    for (const auto& c : cases) {
        Session s(soft_clay());
        const Reply r = s.command(c.command);
        EXPECT_EQ(r.ok, c.ok) << c.command << "\n" << r.text;
        EXPECT_EQ(r.text.find("[Errno"), std::string::npos) << r.text;
    }
}

TEST_F(ToolCommands, BatchCsvNameRules) {
    write_project("a.kelv", soft_clay());
    // A null name means that no CSV is expected. The suffix counts in any letter case, so OUT.CSV
    // is not given a second one, but the option's own name must be in small letters. An empty csv=
    // is the same as none.
    const std::pair<const char*, const char*> cases[] = {
        {"batch a.kelv csv=OUT.CSV", "OUT.CSV"},
        {"batch a.kelv csv=", nullptr},
        {"batch a.kelv CSV=upper.csv", nullptr},
    };
    for (const auto& [command, written] : cases) {
        Session s(soft_clay());
        const Reply r = s.command(command);
        ASSERT_TRUE(r.ok) << command << ": " << r.text;
        EXPECT_EQ(r.text.find("CSV written to") != std::string::npos, written != nullptr) << command;
        if (written) {
            EXPECT_TRUE(fs::exists(dir_ / written)) << command;
        }
    }
    EXPECT_FALSE(fs::exists(dir_ / "upper.csv"));
    // An empty name must not turn into a file called by the suffix alone.
    EXPECT_FALSE(fs::exists(dir_ / ".csv"));
}

}  // namespace
}  // namespace kelvara::api
