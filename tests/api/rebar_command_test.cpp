// The rebar command as users type it: the custom rebar catalogue shared by
// every project, its rows, its refusals and the results it makes stale.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/base/numtext.h"
#include "core/catalog/custom_rebar.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

// Builds a row as the catalogue stores it. The area is passed in, not computed, so expected values
// stay independent of the code under test; manual says whether the area was given (true) or
// follows from the diameters (false).
Value bar(const char* name, double od, double id, double area, bool manual) {
    return Value(Map{{"name", name}, {"od_in", od}, {"id_in", id}, {"area_in2", area}, {"area_manual", manual}});
}

// A session whose catalogue lives in a fresh folder of its own.
class RebarCommand : public ::testing::Test {
protected:
    // The folder must exist before the variable can name it. s_ is a member and so already built
    // by now, which means these tests rely on the catalogue's folder being looked up when a
    // command runs, not when the session is made.
    void SetUp() override {
        tmp_.emplace();
        env_.emplace("KELVARA_SETTINGS_DIR", tmp_->str().c_str());
    }
    // Reverse order of SetUp: the variable is released while the folder it names still exists.
    void TearDown() override {
        env_.reset();
        tmp_.reset();
    }
    std::string file() const { return tmp_->str() + "/custom_rebar.json"; }
    Reply run(const std::string& command) { return s_.command(command); }
    // Runs a command that must fail and returns its text.
    std::string refusal(const std::string& command) {
        // A function that returns a value cannot use ASSERT, so a command that wrongly succeeds is
        // recorded as a failure and its text still goes back to the caller.
        const Reply r = run(command);
        EXPECT_FALSE(r.ok) << command << " -> " << r.text;
        return r.text;
    }
    // Loads the catalogue afresh, so tests compare what was stored and not what a reply claims.
    static List rows() { return core::catalog::load_custom_rebar(); }
    // One row of each kind, saved without going through the command: A is solid with a computed
    // area, B has a given area of 0.3 that does not match its diameter, and C is hollow, π/4 × (2²
    // − 1²) = 2.356194.
    void three_rows() {
        core::catalog::save_custom_rebar({bar("A", 1.0, 0.0, 0.7853981633974483, false),
                                          bar("B", 0.75, 0.0, 0.3, true), bar("C", 2.0, 1.0, 2.356194490192345, false)});
    }

    // Declared before env_ so that it is destroyed after it, the same order TearDown keeps. Both
    // are optional so that SetUp and TearDown decide when they begin and end.
    std::optional<kelvara::testing::TempDir> tmp_;
    std::optional<kelvara::testing::ScopedEnv> env_;
    Session s_;
};

TEST_F(RebarCommand, AddStoresACheckedRow) {
    const Reply r = run("rebar add name=B1 od=0.625");
    ASSERT_TRUE(r.ok) << r.text;
    // The reply rounds to six significant digits, while the stored area keeps full precision: π/4
    // × 0.625² = 0.30679615757712825.
    EXPECT_EQ(r.text, "Custom rebar 1 = B1, area 0.306796 in\u00b2.");
    const List expected = {bar("B1", 0.625, 0.0, 0.30679615757712825, false)};
    EXPECT_EQ(rows(), expected);
    // The data carries the whole catalogue after the change, here a single row, and not just the
    // row added.
    EXPECT_EQ(r.data, Value(Map{{"rebar", Value(expected)}}));

    // An area given alone leaves both diameters 0 and marks the row manual. Keys ignore case; od
    // and od_in are one field and the later one wins, so od=1 od_in=2 gives π/4 × 2² = 3.14159.
    // Names are trimmed, then cut to 20 characters. The accented name proves that characters are
    // counted, not bytes: 22 letters of two bytes each become 20 letters, not 10.
    const struct {
        const char* command;
        Value stored;
    } cases[] = {
        {"rebar add name=B1 area=0.5", bar("B1", 0.0, 0.0, 0.5, true)},
        {"rebar add NAME=B1 OD=1", bar("B1", 1.0, 0.0, 0.7853981633974483, false)},
        {"rebar add name=B1 od=1 od_in=2", bar("B1", 2.0, 0.0, 3.141592653589793, false)},
        {"rebar add name=B1 od=2 id=1", bar("B1", 2.0, 1.0, 2.356194490192345, false)},
        {"rebar add name=\"  ABCDEFGHIJKLMNOPQRSTUVWXY  \" area=1", bar("ABCDEFGHIJKLMNOPQRST", 0.0, 0.0, 1.0, true)},
        {"rebar add name=\"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\" area=1",
         bar("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
             "\u00e9\u00e9",
             0.0, 0.0, 1.0, true)},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the expected row must be the entire catalogue.
        core::catalog::save_custom_rebar({});
        const Reply added = run(c.command);
        ASSERT_TRUE(added.ok) << c.command << " -> " << added.text;
        EXPECT_EQ(rows(), List{c.stored}) << c.command;
    }
}

TEST_F(RebarCommand, RefusalsLeaveTheCatalogueAsItWas) {
    // The row numbers in the messages follow from these three rows: delete accepts 1..3, insert
    // also 4 for the end, and a refused new row is reported as row 4.
    three_rows();
    const List before = rows();
    // Some cases fix which complaint comes first: an unknown field before the unreadable number in
    // od=x, and a missing area before a missing name. A negative diameter beside a given area
    // passes the area rule and is stopped only when the catalogue is saved, as is a diameter above
    // 1e300.
    const struct {
        const char* command;
        const char* text;
    } cases[] = {
        {"rebar list 1", "Usage: rebar list"},
        {"rebar list x=1", "Usage: rebar list"},
        {"rebar frob", "Usage: rebar list | add k=v | insert <n> k=v | edit <n> k=v | delete <n> | set '<json>'"},
        {"rebar add name=B1 od=1 id=1",
         "Bar Area: give area=<in\u00b2>, or an Outer Diameter > 0 and 0 <= Inner Diameter < Outer."},
        {"rebar add", "Bar Area: give area=<in\u00b2>, or an Outer Diameter > 0 and 0 <= Inner Diameter < Outer."},
        {"rebar add od=1", "A custom rebar needs a Name and Bar Area > 0."},
        {"rebar add name=B1 area=0", "A custom rebar needs a Name and Bar Area > 0."},
        {"rebar add name=B1 od=-1 area=0.5",
         "The custom rebar catalog was not saved: row 4 ('B1'), od_in: -1.0 is not a number from 0 to 1e+300, and "
         "a catalog holding it could not be read back."},
        {"rebar edit 2 od=1e308",
         "The custom rebar catalog was not saved: row 2 ('B'), od_in: 1e+308 is not a number from 0 to 1e+300, and "
         "a catalog holding it could not be read back."},
        {"rebar add name=B1 dia=1", "'dia' is not a rebar field. Fields: name, od, id, area (inches, in\u00b2)."},
        {"rebar add od=x Dia=1", "'Dia' is not a rebar field. Fields: name, od, id, area (inches, in\u00b2)."},
        {"rebar add 2 name=B1 od=1", "Usage: rebar add name=<text> od=<in> [id=<in>] [area=<in\u00b2>]"},
        {"rebar delete 4", "Rebar 4 does not exist (1..3)."},
        {"rebar delete 0", "Rebar 0 does not exist (1..3)."},
        {"rebar insert 5 name=B od=1", "Rebar 5 does not exist (1..4)."},
        {"rebar delete 1.5", "Expected a whole number, got '1.5'."},
        {"rebar delete 1 x=1", "Usage: rebar delete <n>"},
        {"rebar delete", "Usage: rebar delete <n>"},
        {"rebar edit", "Usage: rebar edit <n> k=v ..."},
        {"rebar insert", "Usage: rebar insert <n> k=v ..."},
        {"rebar set '[]' x=1",
         "Usage: rebar set '[{\"name\": ..., \"od_in\": ..., \"id_in\": ..., \"area_in2\": ...}]'"},
        {"rebar set a b", "Usage: rebar set '[{\"name\": ..., \"od_in\": ..., \"id_in\": ..., \"area_in2\": ...}]'"},
        {"rebar set '{\"name\": \"B\"}'", "rebar set needs a JSON list of rows."},
        {"rebar set '[1]'", "rebar set needs a JSON list of rows."},
        {"rebar set nonsense", "rebar set needs a JSON list of rows."},
        {"rebar set '[{\"name\": \"B\", \"area_in2\": 1}, {\"name\": \"C\"}]'",
         "Bar Area: give area=<in\u00b2>, or an Outer Diameter > 0 and 0 <= Inner Diameter < Outer."},
    };
    // The rows are compared after each command, not once at the end, because the cases share one
    // catalogue and a change let through would also upset the cases after it.
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.command), c.text) << c.command;
        EXPECT_EQ(rows(), before) << c.command;
    }
}

// A bar whose size no project could store is never taken into one: the
// catalogue naming it reads as damaged, the section keeps figures of its
// own, and the project can still be saved.
TEST_F(RebarCommand, ABarNoProjectCouldHoldLeavesTheProjectSaveable) {
    // Written straight to the file, because the command refuses a diameter above 1e300. In
    // millimetres 1e308 inches would be 25.4 times as much, past the largest double (about
    // 1.8e308), and so infinite.
    std::ofstream(file()) << R"([{"name": "Huge", "od_in": 1e308, "id_in": 0, "area_in2": 1.0}])";
    // Whether this succeeds is left open; its text only helps to explain a failure below. What
    // counts is the state of the last section afterwards.
    const Reply added = run("add sections type=round_concrete bar_size=Huge num_bars=8");
    const Map& params = s_.project().sections.back().params;
    for (const char* key : {"bar_dia", "bar_area"}) {
        // A missing parameter is accepted; one that is present must be finite.
        if (const Value* v = params.get(key)) {
            EXPECT_TRUE(std::isfinite(v->to_double())) << key << " " << added.text;
        }
    }
    const Reply saved = run("save " + tmp_->str() + "/p.kelv");
    EXPECT_TRUE(saved.ok) << saved.text;
}

// Without rows, edit and delete say that the catalogue is empty instead of naming a range of 1..0.
TEST_F(RebarCommand, EmptyCatalogue) {
    const struct {
        const char* command;
        const char* text;
    } cases[] = {
        {"rebar edit 1 od=1", "The catalog is empty."},
        {"rebar delete 1", "The catalog is empty."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.command), c.text) << c.command;
    // The bare command lists, and the word list ignores case.
    for (const char* command : {"rebar", "rebar list", "rebar LIST"}) {
        const Reply r = run(command);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, "The custom rebar catalog is empty.") << command;
        // The rebar key is there even without rows, so a reader of the data gets an empty list and
        // not a missing key.
        EXPECT_EQ(r.data, Value(Map{{"rebar", Value(List{})}}));
    }
    // Insert accepts one number past the last row, so 1 is valid even in an empty catalogue.
    EXPECT_EQ(run("rebar insert 1 name=B od=1").text, "Custom rebar 1 = B, area 0.785398 in\u00b2.");
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(RebarCommand, ListShowsEveryRowAndMissingFields) {
    // The second row lacks its diameters and its area_manual flag. The listing shows a dash for
    // each missing diameter and, with an area but no flag, counts the area as manual.
    core::catalog::save_custom_rebar({bar("A", 1.0, 0.0, 0.7853981633974483, false),
                                      Value(Map{{"name", "Odd"}, {"area_in2", 1.0}})});
    const Reply r = run("rebar list");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text,
              "Custom rebar catalog (inches, in\u00b2)\n"
              "n  name  od_in  id_in  area_in2  area  \n"
              "1  A     1      0      0.785398  auto  \n"
              "2  Odd   \u2014      \u2014      1         manual");
    // The data repeats the rows as stored, without filling in what Odd lacks.
    EXPECT_EQ(r.data, Value(Map{{"rebar", Value(rows())}}));
}

TEST_F(RebarCommand, InsertEditDeleteByNumber) {
    three_rows();
    // With three rows, number 4 appends.
    EXPECT_EQ(run("rebar insert 4 name=D od=1").text, "Custom rebar 4 = D, area 0.785398 in\u00b2.");
    // Inserting at 1 shifts the others down: A, B, C, D becomes Z, A, B, C, D, which is why the
    // next command deletes A as number 2.
    EXPECT_EQ(run("rebar insert 1 name=Z area=2").text, "Custom rebar 1 = Z, area 2 in\u00b2.");
    // 2.0 passes as a whole number, whereas 1.5 is refused in the test of refusals.
    EXPECT_EQ(run("rebar delete 2.0").text, "Deleted custom rebar 2 (A).");
    std::vector<std::string> names;
    for (const Value& row : rows()) names.push_back(row["name"].as_text());
    EXPECT_EQ(names, (std::vector<std::string>{"Z", "B", "C", "D"}));

    // A computed area follows the new diameter, a given one stays; area=auto
    // switches a row to the area of its stored diameters.
    EXPECT_EQ(run("rebar edit 3 od=1.2 id=0").text, "Custom rebar 3 = C, area 1.13097 in\u00b2.");
    // Computed anew from both new diameters: π/4 × 1.2² = 1.13097. Had the old inner diameter of 1
    // stayed, the area would be smaller.
    EXPECT_EQ(rows()[2], bar("C", 1.2, 0.0, 1.1309733552923256, false));
    EXPECT_EQ(run("rebar edit 2 od=1.2").text, "Custom rebar 2 = B, area 0.3 in\u00b2.");
    EXPECT_EQ(rows()[1], bar("B", 1.2, 0.0, 0.3, true));
    EXPECT_EQ(run("rebar edit 2 area=AUTO").text, "Custom rebar 2 = B, area 1.13097 in\u00b2.");
    // The switch also clears the manual flag, and the area now follows the 1.2 stored by the edit
    // before.
    EXPECT_EQ(rows()[1], bar("B", 1.2, 0.0, 1.1309733552923256, false));
}

TEST_F(RebarCommand, EditKeepsFieldOrderAndExtraFields) {
    // The diameters are 0 and there is no flag, so a rename works only if the given area of 1 is
    // taken as manual; computing it would be refused. The edit also adds no area_manual field.
    core::catalog::save_custom_rebar(
        {Value(Map{{"area_in2", 1.0}, {"note", "mine"}, {"name", "A"}, {"od_in", 0.0}, {"id_in", 0.0}})});
    ASSERT_TRUE(run("rebar edit 1 name=A2").ok);
    EXPECT_EQ(rows()[0], Value(Map{{"area_in2", 1.0}, {"note", "mine"}, {"name", "A2"}, {"od_in", 0.0},
                                   {"id_in", 0.0}}));

    // Values that are no finite numbers are refused rather than guessed at.
    core::catalog::save_custom_rebar({Value(Map{{"name", "A"}, {"od_in", "1"}, {"id_in", 0.0}, {"area_in2", 0.75}})});
    // The stored diameter is the text "1", not a number. Even an edit that changes nothing checks
    // the row and refuses it; the next edit repairs it by giving that same field a number.
    EXPECT_EQ(refusal("rebar edit 1"), "Rebar values must be finite numbers.");
    EXPECT_TRUE(run("rebar edit 1 od=1").ok);
}

TEST_F(RebarCommand, SetReplacesTheWholeCatalogue) {
    three_rows();
    Reply r = run("rebar set '[]'");
    EXPECT_EQ(r.text, "Custom rebar catalog = 0 bar(s).");
    EXPECT_TRUE(rows().empty());

    // Three ways to settle the area. B is flagged as computed, so its 9 gives way to 0.785398. C
    // has an area but no flag, so 0.79 stays and is marked manual. D has a flag of 0 and no area:
    // the area becomes π/4 × 2² = 3.14159, the missing inner diameter 0 and the flag false.
    r = run(R"(rebar set '[{"name": "B", "od_in": 1, "id_in": 0, "area_in2": 9, "area_manual": false}, )"
            R"({"name": "C", "od_in": 1, "id_in": 0, "area_in2": 0.79}, {"name": "D", "od_in": 2, "area_manual": 0}]')");
    EXPECT_EQ(r.text, "Custom rebar catalog = 3 bar(s).");
    const List expected = {bar("B", 1.0, 0.0, 0.7853981633974483, false), bar("C", 1.0, 0.0, 0.79, true),
                           Value(Map{{"name", "D"}, {"od_in", 2.0}, {"id_in", 0.0}, {"area_in2", 3.141592653589793},
                                     {"area_manual", false}})};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(r.data, Value(Map{{"rebar", Value(expected)}}));
}

TEST_F(RebarCommand, ChangesClearResultsOnlyWhenSectionsUseCustomBars) {
    const char* cleared = " Results were cleared: sections use custom bars.";
    // A size counts as a catalogue bar unless, once trimmed, it is blank, a US standard name or
    // the lowercase word custom; Custom with a capital does count. In a layout one such row is
    // enough, even after a standard one.
    const struct {
        const char* param;
        Value size;
        bool results;
        bool clears;
    } cases[] = {
        {"bar_size", Value("B1"), true, true},
        {"tr_bar_size", Value(" Can.Std. 10M "), true, true},
        {"rebar_layout", Value(List{Value(Map{{"bar_size", "US Std. #8"}}), Value(Map{{"bar_size", "B1"}})}), true,
         true},
        {"bar_size", Value("B1"), false, false},
        {"bar_size", Value(" US Std. #8 "), true, false},
        {"bar_size", Value(" custom "), true, false},
        {"bar_size", Value("Custom"), true, true},
        {"bar_size", Value("  "), true, false},
        {"rebar_layout", Value(List{Value(Map{{"bar_size", "US Std. #8"}})}), true, false},
    };
    for (const auto& c : cases) {
        // The session is new for each command but the catalogue file is not, so the order matters:
        // add makes the row that edit changes, insert brings the count to two, delete leaves one,
        // and set empties the file for the next case.
        for (const char* command : {"rebar add name=B1 od=1", "rebar edit 1 od=2", "rebar insert 1 name=B2 area=1",
                                    "rebar delete 1", "rebar set '[]'"}) {
            Session s;
            s.project_for_change().sections.at(0).params.set(c.param, c.size);
            // An empty list of load cases is enough to stand for results, since only its presence
            // is checked.
            if (c.results) s.results().load_cases.emplace();
            const Reply r = s.command(command);
            ASSERT_TRUE(r.ok) << command << " -> " << r.text;
            // Replacing the whole catalogue with set keeps the results in these cases, whichever
            // bars the sections use, and its reply does not mention clearing.
            const bool is_set = std::string(command).starts_with("rebar set");
            const bool clears = c.clears && !is_set;
            EXPECT_EQ(r.text.ends_with(cleared), clears) << command << " " << core::str(c.size);
            EXPECT_EQ(s.results().load_cases.has_value(), c.results && !clears) << command;
            // The catalogue belongs to no project, so changing it must not mark the open project
            // as modified.
            EXPECT_FALSE(s.modified());
        }
    }
}

// A file that is there but cannot be read may still hold the user's bars,
// repairable by hand: a change must not replace it with the change alone.
TEST_F(RebarCommand, ChangesRefuseToWriteOverAnUnreadableCatalogue) {
    // The doubled comma makes this invalid JSON, though a person can still read the bar in it.
    const std::string damaged = "[{\"name\": \"Mine\", \"od_in\": 1.0,, }]";
    // Even set, which would replace every row anyway, has to stop at a file it cannot read.
    for (const char* command : {"rebar add name=B1 od=1", "rebar insert 1 name=B1 od=1", "rebar edit 1 od=1",
                                "rebar delete 1", "rebar set '[{\"name\": \"B\", \"area_in2\": 1}]'"}) {
        // Written again for each command, so that one which did overwrite the file cannot hide a
        // failure of the next.
        kelvara::testing::write_file(file(), damaged);
        const std::string text = refusal(command);
        const std::string prefix = "Custom rebar catalog could not be read (" + file() + "): ";
        EXPECT_TRUE(text.starts_with(prefix)) << command << " -> " << text;
        EXPECT_GT(text.size(), prefix.size() + 40) << text;  // the reason and the advice follow
        EXPECT_TRUE(text.ends_with(" Nothing was changed; repair or remove the file, then try again.")) << text;
        // Compared byte for byte: the damaged text is what the user would repair, so not even its
        // spacing may change.
        EXPECT_EQ(kelvara::testing::read_file(file()), damaged) << command;
    }
}

TEST_F(RebarCommand, ListingADamagedCatalogueSaysItIsDamaged) {
    const std::string prefix = "Custom rebar catalog could not be read (" + file() + "): ";
    const std::string advice = ". The catalog is damaged, not empty: repair or remove the file.";
    // Three different causes: text that does not parse, valid JSON that is an object and not a
    // list, and a file of 5 MB. The last is brackets around spaces, which would parse as an empty
    // list, so nothing but the size limit can refuse it.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "[{\"name\": \"Mine\", \"od_in\": 1.0,, }]"},
        {"no list", "{\"name\": \"Mine\"}"},
        {"beyond the read limit", "[" + std::string(5 << 20, ' ') + "]"},
    };
    for (const auto& [what, bytes] : cases) {
        kelvara::testing::write_file(file(), bytes);
        const std::string text = refusal("rebar list");
        EXPECT_TRUE(text.starts_with(prefix)) << what << " -> " << text;
        EXPECT_TRUE(text.ends_with(advice)) << what << " -> " << text;
    }
    // A missing file is an empty catalogue, and so is an empty list.
    std::filesystem::remove(file());
    EXPECT_EQ(run("rebar list").text, "The custom rebar catalog is empty.");
    // Here the file exists and holds a valid list without rows, and must read the same as no file
    // at all.
    kelvara::testing::write_file(file(), "[]");
    EXPECT_EQ(run("rebar list").text, "The custom rebar catalog is empty.");
}

TEST_F(RebarCommand, ACatalogueTooLargeToReadBackIsNotWritten) {
    three_rows();
    // The file's bytes are kept, not just its rows, so that a rewrite holding the same bars would
    // show too.
    const std::string before = kelvara::testing::read_file(file());
    // 40,000 bars of twenty-letter names take more than the 4 MB reading accepts.
    std::string many = "[";
    // The number is padded with B on the left to 20 letters, so 7 becomes nineteen Bs and a 7.
    // Names stay distinct and rows equally long: about 107 bytes each as typed here, or some 4.28
    // million in all, against 4,194,304 for 4 MB.
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        many += std::string(i ? ", " : "") + "{\"name\": \"" + std::string(20 - n.size(), 'B') + n +
                "\", \"od_in\": 1.128, \"id_in\": 0.0, \"area_in2\": 0.999328, \"area_manual\": true}";
    }
    many += "]";
    const std::string text = refusal("rebar set '" + many + "'");
    EXPECT_TRUE(text.starts_with("The custom rebar catalog of 40000 bars would take ")) << text;
    EXPECT_NE(text.find("more than the 4 MB that a catalogue file may hold"), std::string::npos) << text;
    EXPECT_EQ(kelvara::testing::read_file(file()), before);
    // The old catalogue must also still load, not merely be present.
    EXPECT_EQ(rows().size(), 3u);
}

// Several processes adding rows at the same time: every row of every one
// of them must end up in the catalogue.
TEST_F(RebarCommand, ConcurrentChangesFromSeveralProcessesKeepEveryRow) {
    constexpr int processes = 4;
    constexpr int rows_each = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        // Children are real processes and not threads, so a lock held only in memory could not
        // make this test pass.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child makes a session of its own, but the environment it inherits points all of
            // them at the same catalogue file.
            Session s;
            bool ok = true;
            // The command stands before the && so that it runs even after an earlier failure. The
            // child then leaves through _exit, which skips destructors and the test's teardown;
            // otherwise it could remove the folder its siblings and the parent still use.
            for (int i = 0; i < rows_each; ++i)
                ok = s.command("rebar add name=P" + std::to_string(p) + "_" + std::to_string(i) + " od=1").ok && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // All children must have ended before the catalogue is read, or rows still being added would
    // look lost.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WIFEXITED comes first because the exit status means something only for a child that
        // ended by itself, not for one killed by a signal. Status 0 says that all 25 of its adds
        // were accepted.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> names;
    for (const Value& row : rows()) names.push_back(row["name"].as_text());
    // 4 × 25 = 100. A change that read the catalogue before another process saved, and wrote after
    // it, would drop that row and lower the count.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(processes * rows_each));
    for (int p = 0; p < processes; ++p)
        for (int i = 0; i < rows_each; ++i) {
            const std::string name = "P" + std::to_string(p) + "_" + std::to_string(i);
            // A count of 0 is a lost row and 2 a doubled one; the total alone could miss one of
            // each.
            EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
        }
    // Each process kept its own order.
    for (int p = 0; p < processes; ++p) {
        // Takes the number after the underscore, so P2_13 gives 13. Rows of different processes
        // may interleave freely, but within one process the numbers must rise, as each add appends
        // at the end.
        std::vector<int> order;
        for (const std::string& name : names)
            if (name.starts_with("P" + std::to_string(p) + "_")) order.push_back(std::stoi(name.substr(name.find('_') + 1)));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << p;
    }
}

}  // namespace
}  // namespace kelvara::api
