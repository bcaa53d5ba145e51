// Small project files, each broken in one area of the pre-run check, give
// exactly the expected codes in order (errors first).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/json.h"
#include "core/model_check/check_model.h"
#include "core/model_check/prerun_test_util.h"
#include "core/project/project_file.h"
#include "support/temp_dir.h"

namespace kelvara::core::model_check {
namespace {

namespace testkit = prerun_test;
using CodeList = std::vector<std::string>;

Project prerun_broken_projects_read_input(const std::string& file_name) {
    std::ifstream f(std::string(KELVARA_TEST_DATA) + "/model_check/" + file_name);
    EXPECT_TRUE(f) << file_name;
    std::stringstream ss;
    ss << f.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

TEST(PrerunBrokenProjects, EachFileGivesItsCodesInOrder) {
    // The custom rebar catalogue of this computer plays no part.
    kelvara::testing::TempDir dir;
    kelvara::testing::ScopedEnv env("KELVARA_SETTINGS_DIR", dir.path().c_str());
    const std::vector<std::pair<std::string, CodeList>> cases = {
        {"prerun_sound.json", {}},
        {"prerun_input.json", {"INPUT-DATA"}},
        {"prerun_frame.json", {"PILE-LENGTH-ZERO", "LC-NONE-RUN"}},
        {"prerun_user_nonlinear.json",
         {"USERMPHI-EMPTY-CURVE", "USERMPHI-ZERO-CURVATURE", "USERMPHI-ONE-THRUST", "USERMPHI-THRUST-DIFF"}},
        {"prerun_sections.json", {"ELASTIC-PROPS", "CONF-MANUAL-DEGENERATE", "CONF-NO-REBAR", "REBAR-OVERLAP"}},
        {"prerun_reinforcement.json",
         {"CONF-SPACING", "REBAR-MAX", "BUNDLE-MAX", "COVER-D2", "BAR-GT-PILE", "STRAND-MAX", "PS-COVER-ZERO",
          "PS-FORCE-ZERO", "PS-FORCE-ZERO"}},
        {"prerun_stiffness.json",
         {"KMAT-V0", "KMAT-M0", "KMAT-STEPS", "BUCK-STEPS", "PUSH-STEPS", "PUSH-MAX-DEFL", "KMAT-DIST"}},
        {"prerun_lrfd.json", {"LRFD-FACTORS-ZERO", "LRFD-PHI-MOMENT", "LRFD-DIST", "LRFD-ELASTIC"}},
        {"prerun_buckling.json", {"BUCK-PMIN", "BUCK-PMAX", "BUCK-NOLOAD"}},
        {"prerun_varlen.json", {"VARLEN-PROFILE"}},
        {"prerun_profiles.json", {"SEP-MOVE-INCOMPLETE", "MOVE-ONE-POINT", "CONC-LINES-MAX", "TOPY-BC"}},
    };
    for (const auto& [file_name, expected_value] : cases) {
        SCOPED_TRACE(file_name);
        const Project p = prerun_broken_projects_read_input(file_name);
                EXPECT_EQ(testkit::codes(testkit::check_project(p)), expected_value);
        // The quick check differs only in the moment-curvature diagnostics,
        // which find nothing in these files.
        EXPECT_EQ(check_model(p, true, testkit::FakeSpecialService(), testkit::Mphi()), testkit::check_project(p));
    }
}

}  // namespace
}  // namespace kelvara::core::model_check
