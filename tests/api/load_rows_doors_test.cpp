// A load row that the analysis would leave out, entered at each door (a
// console command, a project file, an assistant's tool call), is named by
// the check with its row; a reversed segment stops the run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "mcp_test_support.h"
#include "support/temp_dir.h"

namespace kelvara::api {
namespace {

using core::List;
using core::Map;
using core::Value;

struct RowCase {
    const char* collection;  // the command word of the table
    const char* file_key;    // its key in the project file
    Map row;
    std::string line;  // the finding line of the check reply
};

Map segment(double top, double bottom) {
    return Map{{"x_top", top}, {"w_top", 10.0}, {"x_bottom", bottom}, {"w_bottom", 10.0}};
}

std::string command_values(const Map& row) {
    std::string out;
    for (const auto& [key, value] : row) out += " " + key + "=" + core::to_json(value);
    return out;
}

std::string fixture_text() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The soft-clay fixture's pile is 30 m long.
const std::vector<RowCase>& cases() {
    static const std::vector<RowCase> table = {
        {"dist", "distributed_loads", segment(5, 1),
         "  ERROR DIST-REVERSED: Distributed load row 1 runs from 5 m to 1 m below the pile head: its bottom lies "
         "above its top, so the analysis would apply no load from it."},
        {"dist", "distributed_loads", segment(-10, -1),
         "  warn  DIST-ABOVE-HEAD: Distributed load row 1 runs from -10 m to -1 m below the pile head: it lies wholly "
         "above the pile head, so the analysis applies no load from it."},
        {"dist", "distributed_loads", segment(35, 40),
         "  warn  DIST-BELOW-TIP: Distributed load row 1 runs from 35 m to 40 m below the pile head: it lies wholly "
         "below the pile tip (30 m), so the analysis applies no load from it."},
        {"conc", "concentrated_loads", Map{{"depth", 35.0}, {"lateral", 50.0}, {"moment", 0.0}},
         "  warn  CONC-BELOW-TIP: Concentrated load row 1 (depth 35 m below the pile head) lies below the pile tip (30 "
         "m); the analysis applies its force in part or not at all and its moment at the tip."},
        {"conc", "concentrated_loads", Map{{"depth", -1.0}, {"lateral", 50.0}, {"moment", 0.0}},
         "  warn  CONC-ABOVE-HEAD: Concentrated load row 1 (depth -1 m below the pile head) lies above the pile head; "
         "the analysis applies it at the pile head."},
    };
    return table;
}

class LoadRowDoors : public mcp::testing_support::ToolTest {
protected:
    // The check reply's text after the row came in through `door`.
    std::string checked_through(const std::string& door, const RowCase& c) {
        session_.command("new");
        if (door == "console") {
            EXPECT_TRUE(session_.command("open '" + fixture_path() + "'").ok);
            const Reply added = session_.command(std::string("add ") + c.collection + command_values(c.row));
            EXPECT_TRUE(added.ok) << added.text;
        } else if (door == "file") {
            Value project = core::from_json(fixture_text());
            project.as_map().set(c.file_key, Value(List{Value(c.row)}));
            const std::string path = (dir_ / "rows.kelv").string();
            testing::write_file(path, core::to_json(project));
            const Reply opened = session_.command("open '" + path + "'");
            EXPECT_TRUE(opened.ok) << opened.text;
        } else {
            EXPECT_TRUE(session_.command("open '" + fixture_path() + "'").ok);
            const Value reply =
                call("kelvara_model", Map{{"action", "add"}, {"target", c.collection}, {"values", Value(c.row)}});
            EXPECT_EQ(reply["ok"], Value(true));
            // The assistant reads the same finding in the check's data.
            const Value checked = call("kelvara_check");
            bool named = false;
            for (const Value& f : checked["findings"].as_list())
                named = named || c.line.find(f["code"].as_text() + ": " + f["message"].as_text()) != std::string::npos;
            EXPECT_TRUE(named) << core::to_json(checked);
        }
        return session_.command("check").text;
    }

    static std::string fixture_path() { return std::string(KELVARA_TEST_DATA) + "/runs/soft_clay.json"; }
    testing::TempDir dir_;
};

TEST_F(LoadRowDoors, EachDoorGetsTheRowNamed) {
    for (const char* door : {"console", "file", "mcp"})
        for (const RowCase& c : cases()) {
            SCOPED_TRACE(std::string(door) + ": " + c.line);
            const std::string text = checked_through(door, c);
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
        }
}

// The run that would leave a reversed segment out refuses, as the check
// said it would.
TEST_F(LoadRowDoors, AReversedSegmentStopsTheRun) {
    ASSERT_TRUE(session_.command("open '" + fixture_path() + "'").ok);
    ASSERT_TRUE(session_.command("add dist x_top=5 x_bottom=1 w_top=10 w_bottom=10").ok);
    const Reply run = session_.command("run");
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.text.find("DIST-REVERSED"), std::string::npos) << run.text;
    ASSERT_TRUE(session_.command("edit dist 1 x_top=1 x_bottom=5").ok);
    EXPECT_TRUE(session_.command("run").ok);
}

}  // namespace
}  // namespace kelvara::api
