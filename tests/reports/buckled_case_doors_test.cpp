// A case past the pile's critical load, at every door the user meets it:
// the run's table and its data, the notes, the findings, and the Word and
// Excel reports, each saying it buckled and naming both loads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "api/session/session.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "docx_test_util.h"
#include "reports/export/session_report.h"
#include "support/temp_dir.h"

namespace kelvara::reports {
namespace {

// The 16 in steel pipe on elastic subgrade, fixed head, 5 kips of shear,
// at 900 kips (below its critical load of 922,871 lbs) and at 950 kips.
core::Project pipe_past_its_critical_load() {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/critical/pipe16_subgrade.json");
    std::stringstream text;
    text << in.rdbuf();
    core::Project p = core::project::from_dict(core::from_json(text.str()));
    p.pile_head_loads.push_back(p.pile_head_loads.front());
    p.pile_head_loads[0].axial = 900000.0;
    p.pile_head_loads[1].axial = 950000.0;
    return p;
}

const std::string BUCKLED = "its axial load (950000 lbs) is at or past the critical load of the equilibrium found "
                            "(about 922871 lbs)";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BuckledCaseDoors, EveryDoorSaysTheCasePastTheCriticalLoadBuckled) {
    const kelvara::testing::TempDir dir;
    api::Session session(pipe_past_its_critical_load());
    attach_report_layer(session);
    const api::Reply run = session.command("run");
    ASSERT_TRUE(run.ok) << run.text;
    EXPECT_TRUE(has(run.text, "unstable")) << run.text;

    const api::Reply results = session.command("results");
    ASSERT_TRUE(results.ok) << results.text;
    const std::string data = core::to_json(results.data);
    EXPECT_TRUE(has(data, "\"converged\": true")) << data;
    EXPECT_TRUE(has(data, "\"converged\": false")) << data;
    EXPECT_TRUE(has(data, "\"abort_reason\": \"unstable\"")) << data;

    const api::Reply notes = session.command("notes");
    EXPECT_TRUE(has(notes.text, "Load Case 2:  NO SOLUTION - the pile buckled (axial load at or past its critical load)"))
        << notes.text;
    EXPECT_TRUE(has(notes.text, BUCKLED)) << notes.text;
    EXPECT_FALSE(has(notes.text, "Load Case 2:  converged")) << notes.text;

    EXPECT_TRUE(has(core::to_json(run.data), "RUN00012")) << core::to_json(run.data);

    // The Word report's summary carries the reason under its table; the
    // workbook's table its status.
    const std::pair<const char*, std::string> reports[] = {{"report.docx", BUCKLED},
                                                           {"report.xlsx", "no solution \u2014 the pile buckled"}};
    for (const auto& [name, told] : reports) {
        const std::string target = (dir / name).string();
        const api::Reply exported = session.command("export " + target + " sections=summary");
        ASSERT_TRUE(exported.ok) << name << ": " << exported.text;
        std::string text;
        for (const std::string& part : testing::part_names(target))
            if (part.ends_with(".xml")) text += testing::read_part(target, part).value_or("");
        EXPECT_TRUE(has(text, told)) << name;
    }
}

}  // namespace
}  // namespace kelvara::reports
