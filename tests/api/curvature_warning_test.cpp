// Where a run's curvature passed the end of the moment-curvature curve, as
// every front end is told it: the findings the session keeps after `run`
// (the console's notes, MCP's findings) and the window's after-run box made
// from them. On the special-analyses example only the pushover passes the
// end: the warning names it and its step, and no load case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/session/session.h"
#include "core/model_check/run_gate.h"

namespace kelvara::api {
namespace {

namespace fs = std::filesystem;
using core::model_check::CheckFinding;

const fs::path CURVATURE_EXAMPLES = fs::path(KELVARA_TEST_DATA).parent_path().parent_path() / "examples";

struct CurvatureCase {
    const char* what;
    std::vector<std::string> commands;  // before the run
    std::vector<std::string> hints;     // the CURVATURE-LIMIT hints begin so, in order
    std::string box_opening;            // the after-run box's first sentence
    bool names_load_case;
};

TEST(CurvatureWarning, NamesTheAnalysisAndStepOrTheLoadCaseThatPassedTheCurvesEnd) {
    const std::string lc = "In one or more load cases the computed curvature exceeded";
    const std::string plain = "The computed curvature exceeded the largest curvature of the moment-curvature curve.";
    // Load case 1 pushed to a head deflection of 0.5 m bends the pipe past its
    // moment plateau; the example's own loads stay far below it.
    const std::vector<std::string> push_case_1 = {"set loads[1].load_type 4", "set loads[1].v1 0.5",
                                                  "set loads[1].compute_top_y_vs_l false"};
    std::vector<std::string> case_1_only = push_case_1;
    for (const char* off : {"pushover", "buckling", "stiffness"})
        case_1_only.push_back(std::string("set special.") + off + "_enabled false");
    const std::vector<CurvatureCase> cases = {
        {"the example: the pushover alone", {}, {"Pushover (fixed, step 26"}, plain, false},
        {"a load case alone", case_1_only, {"Load Case 1 at pile depth"}, lc, true},
        {"a load case and the pushover", push_case_1, {"Load Case 1 at pile depth", "Pushover (fixed, step 26"}, plain,
         true},
    };
    for (const CurvatureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Session> s = Session::open_file((CURVATURE_EXAMPLES / "special_analyses.kelv").string());
        for (const std::string& command : c.commands) ASSERT_TRUE(s->command(command).ok) << command;
        s->run();
        std::vector<CheckFinding> found;
        std::vector<std::string> hints;
        for (const FindingRecord& f : s->results().findings) {
            found.push_back(f.finding());
            if (f.code == "CURVATURE-LIMIT") hints.push_back(f.hint);
        }
        ASSERT_EQ(hints.size(), c.hints.size());
        for (std::size_t i = 0; i < hints.size(); ++i) EXPECT_TRUE(hints[i].starts_with(c.hints[i])) << hints[i];

        const std::optional<std::string> box = core::model_check::dialog_warning_vorda({}, found);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->starts_with(c.box_opening)) << *box;
        for (const std::string& hint : hints) EXPECT_NE(box->find(hint), std::string::npos) << *box;
        EXPECT_EQ(box->find("oad case") != std::string::npos || box->find("Load Case") != std::string::npos,
                  c.names_load_case)
            << *box;
    }
}

}  // namespace
}  // namespace kelvara::api
