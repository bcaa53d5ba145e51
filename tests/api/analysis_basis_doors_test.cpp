// With the variable-length analysis on, the pile-head stiffness and the
// pushover run on its last length, the stiffness under its control load:
// the run's reply (the console's text), the special command's reply and its
// data (which the assistant's tool returns) all say so, in one sentence.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"

namespace kelvara::api {
namespace {

using core::Value;

// The steel pipe of the special-analysis tests, 20 m long, swept from 20 m
// down to 12 m under a control shear of its own.
core::Project swept_pipe() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/special/steel_pipe_pushover.json");
    std::stringstream text;
    text << in.rdbuf();
    core::Project p = core::project::from_dict(core::from_json(text.str()));
    for (auto& lc : p.pile_head_loads) lc.compute_top_y_vs_l = false;
    p.special.var_len_enabled = true;
    p.special.var_len_distribution = 1;
    p.special.var_len_top = 20.0;
    p.special.var_len_bottom = 12.0;
    p.special.var_len_increment = 2.0;
    p.special.var_len_count = 5;
    p.special.var_len_shear = 40.0;
    p.special.stiffness_enabled = true;
    p.special.pushover_enabled = true;
    return p;
}

const std::string STIFFNESS_SENTENCE =
    "Pile-head stiffness computed on the 12 m pile, the last length of the variable-length analysis, under the "
    "variable-length control load instead of load case 1.";
const std::string PUSHOVER_SENTENCE =
    "Pushover computed on the 12 m pile, the last length of the variable-length analysis, with prescribed pile-head "
    "deflections.";

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AnalysisBasisDoors, EveryReplyTellsThePileAndTheLoadOfTheSweep) {
    Session s(swept_pipe());
    const Reply ran = s.command("run force=yes");
    ASSERT_TRUE(ran.ok) << ran.text;
    struct Door {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Reply stiffness = s.command("special stiffness");
    const Reply pushover = s.command("special pushover");
    ASSERT_TRUE(stiffness.ok && pushover.ok) << stiffness.text << pushover.text;
    const Door doors[] = {
        {"run reply, stiffness", ran.text, "\n  stiffness: " + STIFFNESS_SENTENCE},
        {"run reply, pushover", ran.text, "\n  pushover: " + PUSHOVER_SENTENCE},
        {"special stiffness reply", stiffness.text, "\n  stiffness: " + STIFFNESS_SENTENCE},
        {"special pushover reply", pushover.text, "\n  pushover: " + PUSHOVER_SENTENCE},
    };
    for (const Door& d : doors) EXPECT_TRUE(holds(d.text, d.expected)) << d.name << ":\n" << d.text;
    // The replies' data, which the assistant's run tool returns as they are.
    struct Data {
        const char* name;
        Value data;
        const char* source;
    };
    const Data data[] = {{"stiffness", stiffness.data, "variable_length"},
                         {"pushover", pushover.data, "head_deflections"},
                         {"stiffness, asked directly", s.run_special(Value("stiffness")), "variable_length"}};
    for (const Data& d : data) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(d.data.is_map());
        EXPECT_EQ(d.data.as_map().at("analysis_length"), Value(12.0));
        EXPECT_EQ(d.data.as_map().at("load_source"), Value(d.source));
    }
}

// On its own pile nothing is added: the project's pile and load case 1 are
// what every door assumes.
TEST(AnalysisBasisDoors, ResultsOnTheProjectsOwnPileAddNothing) {
    core::Project p = swept_pipe();
    p.special.var_len_enabled = false;
    Session s(std::move(p));
    const Reply ran = s.command("run force=yes");
    ASSERT_TRUE(ran.ok) << ran.text;
    EXPECT_FALSE(holds(ran.text, "variable-length analysis")) << ran.text;
    const Reply stiffness = s.command("special stiffness");
    EXPECT_FALSE(holds(stiffness.text, "variable-length analysis")) << stiffness.text;
    EXPECT_FALSE(stiffness.data.as_map().contains("analysis_length"));
    EXPECT_FALSE(stiffness.data.as_map().contains("load_source"));
}

}  // namespace
}  // namespace kelvara::api
