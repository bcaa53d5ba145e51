// A value the run would stop on, or solve no load case with, is an error of
// the check at every door it can come in by: a console command, a project
// file, an assistant's tool call, and for load factors a combinations file.
// A special analysis that did not run fails the run that asked for it.
#include <gtest/gtest.h>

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

struct Row {
    const char* collection;
    Map values;
};

struct StopCase {
    const char* example;  // a project of examples/
    std::vector<std::pair<std::string, Value>> sets;
    std::vector<Row> adds;
    std::string line;  // the start of the check's error line
    bool combinations_file = false;
};

std::string example(const char* name) {
    return std::string(KELVARA_TEST_DATA) + "/../../examples/" + name;
}

std::string word(const Value& v) { return v.is_text() ? v.as_text() : core::to_json(v); }

const std::vector<StopCase>& cases() {
    static const std::vector<StopCase> table = {
        {"lrfd_pipe.kelv", {{"sections[1].params.fy", 0.6}}, {},
         "  ERROR LC-AXIAL-CAPACITY: LRFD combination 1 (Combination 1): the axial load (550 kN) is more than 1.02 "
         "times the steel squash load of Section 1 (A*fy = 0.0142987 kN)"},
        {"lrfd_pipe.kelv", {{"lrfd_cases[1].f_DL", 1e308}}, {},
         "  ERROR LRFD-FACTORED-VALUE: LRFD combination 1 (Combination 1): the factored V = inf is not a finite "
         "number",
         true},
        {"lrfd_pipe.kelv", {{"pile_head_above_ground", 21.0}}, {},
         "  ERROR PILE-NOT-EMBEDDED: The pile head lies 21 m above the ground on a pile 20 m long"},
        {"special_analyses.kelv", {{"options.use_py_modifiers", true}},
         {{"modifiers", Map{{"depth", 0.0}, {"p_mult", 1e308}, {"y_mult", 1.0}}}},
         "  ERROR PYMULT-P: p-y modification factors, row 1: the p-multiplier (1e+308) lies past the largest one"},
        {"special_analyses.kelv", {},
         {{"tipshear", Map{{"x", 0.0}, {"y", 0.0}}}, {"tipshear", Map{{"x", 0.01}, {"y", 1e308}}}},
         "  ERROR VALUE-PHYSICAL: tipshear[2].y = 1e+308 lies past the physical limit of 1e+09 kN."},
        {"special_analyses.kelv", {},
         {{"dist", Map{{"x_top", 0.0}, {"w_top", 1e308}, {"x_bottom", 5.0}, {"w_bottom", 0.0}}}},
         "  ERROR VALUE-PHYSICAL: dist[1].w_top = 1e+308 lies past the physical limit of 1e+12 kN/m."},
        {"special_analyses.kelv", {{"special.pushover_max_defl", -1.0}}, {},
         "  ERROR PUSH-MAX-DEFL: Pushover analysis: the maximum deflection (-1 m) is not positive"},
    };
    return table;
}

class RunStopDoors : public mcp::testing_support::ToolTest {
protected:
    void command_ok(const std::string& text) {
        const Reply r = session_.command(text);
        EXPECT_TRUE(r.ok) << text << "\n" << r.text;
    }
    void open(const std::string& path) { command_ok("open '" + path + "'"); }

    // The check reply after the case's values came in through `door`.
    std::string checked_through(const std::string& door, const StopCase& c) {
        open(example(c.example));
        if (door == "mcp") {
            for (const auto& [path, value] : c.sets)
                EXPECT_EQ(call("kelvara_model", Map{{"action", "set"}, {"values", Map{{path, value}}}})["ok"],
                          Value(true));
            for (const Row& r : c.adds)
                EXPECT_EQ(call("kelvara_model",
                               Map{{"action", "add"}, {"target", r.collection}, {"values", Value(r.values)}})["ok"],
                          Value(true));
            EXPECT_GT(call("kelvara_check")["errors"].as_int(), 0);
            return session_.command("check").text;
        }
        for (const auto& [path, value] : c.sets) command_ok("set " + path + " " + word(value));
        for (const Row& r : c.adds) {
            std::string text = std::string("add ") + r.collection;
            for (const auto& [key, value] : r.values) text += " " + key + "=" + word(value);
            command_ok(text);
        }
        if (door == "file") {
            const std::string path = (dir_ / "stops.kelv").string();
            command_ok("save '" + path + "'");
            command_ok("new");
            open(path);
        } else if (door == "combinations file") {
            const std::string path = (dir_ / "stops.lrfdc").string();
            command_ok("combos save '" + path + "'");
            open(example(c.example));
            command_ok("combos load '" + path + "'");
        }
        return session_.command("check").text;
    }

    testing::TempDir dir_;
};

TEST_F(RunStopDoors, EachDoorGetsTheValueNamedAndTheRunRefused) {
    for (const char* door : {"console", "file", "mcp", "combinations file"})
        for (const StopCase& c : cases()) {
            if (std::string(door) == "combinations file" && !c.combinations_file) continue;
            SCOPED_TRACE(std::string(door) + ": " + c.line);
            const std::string text = checked_through(door, c);
            EXPECT_NE(text.find(c.line), std::string::npos) << text;
            const Reply run = session_.command("run");
            EXPECT_FALSE(run.ok);
            EXPECT_EQ(run.text.rfind("Input errors \u2014 the analysis was not run:", 0), 0u) << run.text;
        }
}

// Forced past the check, a run whose pushover did not run fails at the
// console and for the assistant, with the results it has.
TEST_F(RunStopDoors, ASpecialAnalysisThatDidNotRunFailsTheRun) {
    open(example("special_analyses.kelv"));
    command_ok("set special.pushover_max_defl -1");
    const Reply run = session_.command("run force=yes");
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.text.find("Results ("), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("  pushover stopped: Set a positive special.pushover_max_defl first."), std::string::npos)
        << run.text;

    const Value reply = call("kelvara_run", Map{{"force", true}});
    EXPECT_EQ(error_of(reply), "The pushover analysis stopped: Set a positive special.pushover_max_defl first.");
    EXPECT_TRUE(reply["details"]["summary"].is_list());

    command_ok("set special.pushover_max_defl 0.8");
    EXPECT_TRUE(session_.command("run").ok);
    EXPECT_EQ(call("kelvara_run")["ok"], Value(true));
}

// A project without load cases says so as an error at the check, since the
// run refuses it; a special analysis that needs none still runs.
TEST_F(RunStopDoors, NoLoadCaseIsAnErrorButTheBucklingAnalysisRuns) {
    open(example("special_analyses.kelv"));
    command_ok("delete loads 2");
    command_ok("delete loads 1");
    const Reply check = session_.command("check");
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.text.find("  ERROR LC-NONE: The project has no pile-head load cases"), std::string::npos)
        << check.text;
    EXPECT_FALSE(session_.command("run").ok);
    EXPECT_EQ(call("kelvara_check")["errors"], Value(1));
    command_ok("set special.buckling_max_thrust 500");
    command_ok("set special.buckling_shear 10");
    const Reply buckling = session_.command("special buckling");
    EXPECT_TRUE(buckling.ok) << buckling.text;
}

}  // namespace
}  // namespace kelvara::api
