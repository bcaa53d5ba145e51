// A case without a solution at every door: its last iterate is given as no
// number, or only named as the last iterate of no solution, and the cases a
// stopped run left out are named. Doors: the console's replies, the
// assistant's tools, the results and summary files and the report's tables.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/mcp_test_support.h"
#include "core/base/json.h"
#include "reports/content/build_report.h"
#include "reports/export/session_report.h"
#include "report_test_util.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

using core::List;
using core::Map;
using core::Value;
using kelvara::testing::read_file;

// Ends in a slash, so a file name can be appended directly.
const std::string EXAMPLES = std::string(KELVARA_TEST_DATA) + "/../../examples/";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// getline gives no last cell after a trailing comma, so it is added by hand: "a,b," gives "a", "b"
// and "". Without it a row whose last cell is empty would seem shorter than the header. Quotes are
// not interpreted, so a comma inside a quoted cell would split it.
std::vector<std::string> csv_cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    return cells;
}

std::vector<std::string> csv_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // With CRLF line ends the carriage return would otherwise stay in the last cell and make
        // an empty cell look filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The report's blocks of one section for the session's last run.
std::vector<Block> report_section(const api::Session& s, const std::string& key) {
    // The report is built straight from what the session holds at this moment, so a call after
    // another run describes that later run. Absent load cases or an absent model are passed on as
    // null.
    const api::SessionResults& r = s.results();
    ReportSeams seams;
    seams.decimal_point = ".";
    const Report report = build_report(s.project(), r.load_cases ? &*r.load_cases : nullptr,
                                       r.model ? &*r.model : nullptr, std::vector<std::string>{key}, 1, false,
                                       &r.special, nullptr, seams);
    // Only one section is asked for, so the first one is it. An empty report gives no blocks.
    return report.empty() ? std::vector<Block>{} : report[0].blocks;
}

// Collects only the paragraph blocks; text that stands in a table or another kind of block is not
// found through this.
std::string paragraphs(const std::vector<Block>& blocks) {
    std::string text;
    for (const Block& b : blocks)
        if (const auto* p = std::get_if<Paragraph>(&b)) text += p->text + "\n";
    return text;
}

// Drives one session from both sides: command() speaks as the console and tool() as the assistant,
// so a project opened by the one is what the other runs and reads. Results are shared too, which
// means that a door that runs the analysis leaves its outcome for the doors asked after it.
class UnsolvedCaseDoors : public api::mcp::testing_support::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        attach_report_layer(session_);
    }
    // Uses EXPECT because the ASSERT macros work only in functions that return void. A failed
    // command is reported with its line and reply, and the test goes on.
    api::Reply command(const std::string& line) {
        const api::Reply r = session_.command(line);
        EXPECT_TRUE(r.ok) << line << "\n" << r.text;
        return r;
    }
    Value tool(const char* name, const Map& args) {
        const Value reply = call(name, args);
        EXPECT_EQ(reply["ok"], Value(true)) << core::to_json(reply);
        return reply;
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    // Writes the file anew at each call, so it shows the session's current results and not those
    // of an earlier export.
    Value exported_json() {
        command("export '" + at("r.json") + "'");
        return core::from_json(read_file(at("r.json")));
    }

    // The framework makes a new fixture object for each test, so each test writes to a folder
    // object of its own.
    kelvara::testing::TempDir dir_;
};

// Load case 1 of the soft clay pile at 8,000 kN of axial load finds no
// solution; the others solve.
TEST_F(UnsolvedCaseDoors, NoDoorGivesTheLastIterateOfNoSolutionAsItsResult) {
    command("open '" + EXAMPLES + "soft_clay_pile.kelv'");
    // The command counts load cases from 1, while the results below count from 0: loads[1] is
    // load_cases->at(0).
    command("set loads[1].axial 8000");
    const api::Reply run = command("run force=yes");
    // The test needs one unsolved and one solved case side by side; if the example ever solved at
    // this load, the checks below would prove nothing, so it stops here.
    ASSERT_FALSE(session_.results().load_cases->at(0).solve.converged);
    ASSERT_TRUE(session_.results().load_cases->at(1).solve.converged);

    // Every door's load-case summary rows, as data.
    const std::vector<std::pair<std::string, std::function<Value()>>> summaries = {
        {"console run", [&] { return run.data["summary"]; }},
        {"console results", [&] { return command("results").data["summary"]; }},
        {"assistant's run", [&] { return tool("kelvara_run", Map{{"force", true}})["summary"]; }},
        {"assistant's results", [&] { return tool("kelvara_results", Map{{"what", "summary"}})["summary"]; }},
        {"results file", [&] { return exported_json()["summary"]; }},
    };
    // The doors are asked in the order of the table, each only when its turn comes. The first
    // reads the reply kept from the run above; the assistant's run then analyses again before the
    // last two doors read.
    for (const auto& [door, rows_of] : summaries) {
        SCOPED_TRACE(door);
        const Value rows = rows_of();
        ASSERT_TRUE(rows.is_list()) << core::to_json(rows);
        ASSERT_GE(rows.as_list().size(), 2u);
        EXPECT_EQ(rows[0]["converged"], Value(false));
        for (const char* key : {"y_top", "slope_top", "M_max", "z_M_max", "V_max", "z_V_max"}) {
            // The unsolved row must give null and the solved row a number under the same key. The
            // second check keeps the first from passing merely because a key is misspelt or gone
            // from every row.
            EXPECT_TRUE(rows[0][key].is_none()) << key << ": " << core::to_json(rows[0]);
            EXPECT_TRUE(rows[1][key].is_number()) << key << ": " << core::to_json(rows[1]);
        }
    }

    // The summary file leaves the cells of the unsolved case empty.
    command("export '" + at("s.csv") + "'");
    const std::vector<std::string> lines = csv_lines(read_file(at("s.csv")));
    ASSERT_GE(lines.size(), 3u);
    const std::vector<std::string> head = csv_cells(lines[0]);
    const std::vector<std::string> unsolved = csv_cells(lines[1]), solved = csv_cells(lines[2]);
    // An empty cell must still keep its comma, or the values after it would slide under the wrong
    // headings.
    ASSERT_EQ(unsolved.size(), head.size()) << lines[1];
    for (std::size_t c = 0; c < head.size(); ++c) {
        // Columns are found by their heading, so the test does not depend on their order in the
        // file.
        if (head[c] != "y_top" && head[c] != "M_max" && head[c] != "V_max") continue;
        EXPECT_EQ(unsolved[c], "") << head[c] << ": " << lines[1];
        EXPECT_NE(solved[c], "") << head[c] << ": " << lines[2];
    }

    // The profile along the pile is given, but named as the last iterate.
    const std::vector<std::pair<std::string, std::function<Value(int)>>> profiles = {
        {"console profile", [&](int lc) { return command("profile " + std::to_string(lc)).data; }},
        {"assistant's profile",
         [&](int lc) { return tool("kelvara_results", Map{{"what", "profile"}, {"lc", lc}})["profile"]; }},
        {"results file", [&](int lc) { return exported_json()["profiles"][static_cast<std::size_t>(lc - 1)]; }},
    };
    for (const auto& [door, profile_of] : profiles) {
        SCOPED_TRACE(door);
        // Kept as a named value because note below points into it.
        const Value first = profile_of(1);
        ASSERT_TRUE(first.is_map());
        const Value* note = first.as_map().get("no_solution");
        ASSERT_NE(note, nullptr) << core::to_json(first);
        EXPECT_TRUE(has(note->as_text(), "Load case 1: no solution")) << note->as_text();
        EXPECT_TRUE(has(note->as_text(), "last iterate")) << note->as_text();
        // A solved case has no such key at all, not an empty note.
        EXPECT_EQ(profile_of(2).as_map().get("no_solution"), nullptr);
    }
    const api::Reply table = command("profile 1");
    // Position 0 means that the note opens the reply, so it is read before any number of the
    // profile.
    EXPECT_EQ(table.text.find("Load case 1: no solution"), 0u) << table.text;
}

// Combination 1 of the LRFD pipe at ten times its loads finds no solution.
TEST_F(UnsolvedCaseDoors, AnUnsolvedCombinationHasNoDemandAtAnyDoor) {
    command("open '" + EXAMPLES + "lrfd_pipe.kelv'");
    // Ten times the factors 1.2 and 1.75 gives the 12 and 17.5 of the first two places. Only
    // combination 1 is changed, so combination 2 stays solvable as the one to compare with.
    command("set lrfd_cases[1].factors [12,17.5,0,0,0,0,0,0,0,0,0,0,0]");
    const api::Reply run = command("run force=yes");
    // This refers into the session's results, so it is read only here, before the doors below run
    // the session again.
    const auto& records = *session_.results().lrfd;
    ASSERT_FALSE(records.at(0).converged);
    ASSERT_TRUE(records.at(1).converged);

    // The verdicts of every door: no demand and no ratio beside "n/c".
    const std::vector<std::pair<std::string, std::function<Value()>>> verdicts = {
        {"console run", [&] { return run.data["lrfd"]; }},
        {"assistant's run", [&] { return tool("kelvara_run", Map{{"force", true}})["lrfd"]; }},
        {"assistant's LRFD run", [&] { return tool("kelvara_run", Map{{"kind", "lrfd"}})["lrfd"]; }},
    };
    for (const auto& [door, verdicts_of] : verdicts) {
        SCOPED_TRACE(door);
        const Value v = verdicts_of();
        ASSERT_TRUE(v.is_list()) << core::to_json(v);
        for (const char* kind : {"moment", "shear"}) {
            EXPECT_EQ(v[0][kind]["status"], Value("n/c"));
            EXPECT_TRUE(v[0][kind]["demand"].is_none()) << core::to_json(v[0]);
            EXPECT_TRUE(v[0][kind]["ratio"].is_none()) << core::to_json(v[0]);
            // Only the demand is asked of the solved combination. The example enters no shear
            // capacity, as the last test of this file asserts, so a shear ratio cannot be
            // expected.
            EXPECT_TRUE(v[1][kind]["demand"].is_number()) << core::to_json(v[1]);
        }
    }

    // The records as data: no developed value or head movement.
    const std::vector<std::pair<std::string, std::function<Value()>>> records_at = {
        {"console special", [&] { return command("special lrfd").data; }},
        {"assistant's LRFD run", [&] { return tool("kelvara_run", Map{{"kind", "lrfd"}})["result"]; }},
        {"results file", [&] { return exported_json()["special"]["lrfd"]; }},
    };
    for (const auto& [door, data_of] : records_at) {
        SCOPED_TRACE(door);
        const Value data = data_of();
        ASSERT_TRUE(data.is_list()) << core::to_json(data);
        // The solved record is checked beside the unsolved one, so that a field missing from both
        // does not pass as a withheld value.
        for (const char* key : {"dev_moment", "dev_shear", "top_deflection", "top_slope"}) {
            EXPECT_TRUE(data[0][key].is_none()) << key << ": " << core::to_json(data[0]);
            EXPECT_TRUE(data[1][key].is_number()) << key << ": " << core::to_json(data[1]);
        }
        // The rows per section repeat the developed values, so an unsolved combination must
        // withhold them there as well, along with the utilisation made from them.
        for (const Value& row : data[0]["per_section"].as_list())
            for (const char* key : {"dev_moment", "dev_shear", "util_moment"})
                EXPECT_TRUE(row[key].is_none()) << key << ": " << core::to_json(row);
    }

    // The console's table and the report's tables.
    const api::Reply table = command("special lrfd");
    // Stays empty when the table has no such row, and the check after the loop then fails and
    // prints the table. The space after the number keeps "Combination 10" from matching.
    std::string row_one;
    std::stringstream lines(table.text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Combination 1 ")) row_one = line;
    // The dash right after the name shows that the first figure of the row is withheld.
    EXPECT_TRUE(row_one.starts_with("Combination 1   \u2014 ")) << table.text;
    const std::vector<Block> blocks = report_section(session_, "special");
    const auto results = testing::texts(testing::table_titled(blocks, "LRFD Capacity Check — Results"));
    ASSERT_GE(results.size(), 2u);
    // Column numbers count from 0, and row 0 is the first combination, not the heading. The same
    // columns must be filled for the solved combination, so a column that is a dash for everyone
    // fails the test.
    for (const std::size_t c : {2u, 7u, 11u, 12u}) {
        EXPECT_EQ(results[0][c], "\u2014") << "column " << c;
        EXPECT_NE(results[1][c], "\u2014") << "column " << c;
    }
    for (const auto& row : testing::texts(testing::table_titled(blocks, "LRFD Capacity Check — Per Section")))
        if (row[0] == "Combination 1") {
            // This table has rows of several combinations, so they are picked by name and not by
            // position.
            for (const std::size_t c : {3u, 5u, 7u}) EXPECT_EQ(row[c], "\u2014") << "column " << c;
        }
}

// A pile wholly in liquefied sand: the first of six load cases is singular
// and ends the run.
TEST_F(UnsolvedCaseDoors, EveryDoorNamesTheCasesAStoppedRunLeftOut) {
    command("open '" + EXAMPLES + "soft_clay_pile.kelv'");
    command("edit soils 1 model=liquefied_sand");
    // The added case brings the count to six, which gives the "2 to 6" in the sentence below.
    command("add loads load_type=1 v1=10");
    const api::Reply run = command("run force=yes");
    // Cases that were not run have no entry in the results, not even an empty one: six cases are
    // entered and one is stored.
    ASSERT_EQ(session_.results().load_cases->size(), 1u);
    ASSERT_EQ(session_.results().load_cases->front().solve.abort_reason, "singular");
    // One sentence for every door: it names the case that stopped the run, the reason in words
    // where the results hold the key "singular", and the range left out.
    const std::string stop =
        "The run stopped at load case 1 (no solution: near-zero pivot); load cases 2 to 6 were not run.";

    const std::vector<std::pair<std::string, std::function<std::string()>>> texts = {
        {"console run", [&] { return run.text; }},
        {"console results", [&] { return command("results").text; }},
        {"console notes", [&] { return command("notes").text; }},
        {"assistant's run", [&] { return tool("kelvara_run", Map{{"force", true}})["stopped"].as_text(); }},
        {"assistant's results",
         [&] { return tool("kelvara_results", Map{{"what", "summary"}})["stopped"].as_text(); }},
        {"results file", [&] { return exported_json()["stopped"].as_text(); }},
        {"report", [&] { return paragraphs(report_section(session_, "summary")); }},
    };
    // The message after the check is built only on failure, so text_of() is called a second time
    // only then; for the assistant's run that means another analysis.
    for (const auto& [door, text_of] : texts) EXPECT_TRUE(has(text_of(), stop)) << door << ":\n" << text_of();

    // The same range as data, as numbers counted from 1 like the load cases in the text.
    const Value numbers{List{2, 3, 4, 5, 6}};
    EXPECT_EQ(tool("kelvara_run", Map{{"force", true}})["not_run"], numbers);
    EXPECT_EQ(tool("kelvara_results", Map{{"what", "summary"}})["not_run"], numbers);
    EXPECT_EQ(exported_json()["not_run"], numbers);

    // A run that analysed every case names none.
    command("edit soils 1 model=soft_clay");
    // The same session runs again with a soil that can be solved, so anything left over from the
    // stopped run would show here.
    const api::Reply full = command("run force=yes");
    EXPECT_FALSE(has(full.text, "were not run")) << full.text;
    // A complete run leaves the key out; it does not give an empty list.
    EXPECT_EQ(tool("kelvara_run", Map{{"force", true}}).as_map().get("not_run"), nullptr);
    EXPECT_FALSE(has(paragraphs(report_section(session_, "summary")), "not run"));
}

// With no shear capacity entered, no shear is checked: the engine's pass
// stands at every door, and the report marks the check as not applicable.
TEST_F(UnsolvedCaseDoors, AnUncheckedShearIsNoFailureAtAnyDoor) {
    command("open '" + EXAMPLES + "lrfd_pipe.kelv'");
    const api::Reply run = command("run");
    const std::vector<std::pair<std::string, std::function<Value()>>> records_at = {
        {"console special", [&] { return command("special lrfd").data; }},
        {"assistant's LRFD run", [&] { return tool("kelvara_run", Map{{"kind", "lrfd"}})["result"]; }},
        {"assistant's special results",
         [&] { return tool("kelvara_results", Map{{"what", "special"}})["special"]["lrfd"]; }},
        {"results file", [&] { return exported_json()["special"]["lrfd"]; }},
    };
    for (const auto& [door, data_of] : records_at) {
        SCOPED_TRACE(door);
        const Value data = data_of();
        ASSERT_TRUE(data.is_list()) << core::to_json(data);
        for (const Value& record : data.as_list()) {
            // These two hold the case under test in place: the record is solved, so "n/c" plays no
            // part, and it has no shear capacity, so its pass cannot come from a comparison.
            ASSERT_EQ(record["converged"], Value(true));
            ASSERT_TRUE(record["phiVn"].is_none());
            EXPECT_EQ(record["shear_pass"], Value(true)) << core::to_json(record);
            // The rows per section must agree with their record, or one door would tell a pass and
            // a failure for the same combination.
            for (const Value& row : record["per_section"].as_list())
                EXPECT_EQ(row["shear_pass"], Value(true)) << core::to_json(row);
        }
    }
    for (const auto& row : testing::texts(testing::table_titled(report_section(session_, "special"),
                                                                "LRFD Capacity Check — Results")))
        EXPECT_EQ(row[10], "n/a");
}

}  // namespace
}  // namespace kelvara::reports
