// Small project files, each broken in one area, give exactly the expected
// soil-check findings in rule order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/json.h"
#include "core/model_check/soil_check_test_util.h"
#include "core/new_project/blank_project.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"

namespace kelvara::core::model_check {
namespace {

using CodeList = std::vector<std::string>;

Project read_input(const std::string& file_name) {
    std::ifstream f(std::string(KELVARA_TEST_DATA) + "/model_check/" + file_name);
    EXPECT_TRUE(f) << file_name;
    std::stringstream ss;
    ss << f.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

TEST(BrokenProjects, EachFileGivesItsCodesInRuleOrder) {
    const std::vector<std::pair<std::string, CodeList>> cases = {
        {"sound.json", {}},
        {"blank_values.json", {"SOIL-VALUE-BLANK"}},
        {"strength.json", {"SOIL-STRENGTH-ZERO", "SOIL-VALUE-NEGATIVE", "SOIL-NO-RESISTANCE", "VUGGY-QU-RANGE"}},
        {"sands.json", {"ENH-ALPHA", "SSS-G0-ZERO", "SAND-PHI-RANGE", "SAND-KPHI"}},
        {"slope.json", {"PHI-VS-ANGLE"}},
        {"user_py.json", {"USERPY-POINTS", "USERPY-ORDER"}},
        {"rock.json", {"ROCK-MODULUS-RATIO", "PIEDMONT-MASSIVE-NODE"}},
        {"loess.json", {"LOESS-CYCLES", "LOESS-ALL-LAYERS"}},
        {"multipliers_tip.json", {"PYMULT-P", "TIP-SHEAR-TABLE"}},
        {"options.json", {"ITER-RANGE", "INCR-MIN", "DEFL-ZERO", "TOL-MAX", "CYCLES-RANGE"}},
        {"liquefied.json", {"LIQ-DEPTH", "LIQ-LAYER-DEPTH", "LIQ-PY-NORMALIZED"}},
        // Its weak rock has no initial mass modulus either.
        {"unit_weights.json", {"SOIL-RESISTANCE-ZERO", "GAMMA-ROCK", "GAMMA-SOIL"}},
        {"profile.json", {"PYOUT-ABOVE-GROUND", "PYOUT-BELOW-TIP", "PROFILE-ABOVE-TIP"}},
    };
    for (const auto& [file_name, expected_value] : cases) {
        SCOPED_TRACE(file_name);
        const Project p = read_input(file_name);
        EXPECT_EQ(model_check::testkit::codes(model_check::detail::check_soil(p, p.options, false)), expected_value);
    }
}

TEST(BrokenProjects, TheCheckNeverChangesTheProject) {
    for (const char* file_name : {"strength.json", "rock.json", "liquefied.json", "profile.json"}) {
        const Project p = read_input(file_name);
        Project duplicate = p;
        const auto a = model_check::detail::check_soil(duplicate, duplicate.options, false);
        EXPECT_TRUE(core::project::same_saved(duplicate, p)) << file_name;
        EXPECT_EQ(model_check::detail::check_soil(duplicate, duplicate.options, false), a) << file_name;
    }
}

TEST(BrokenProjects, BlankProjectIsCheckedWithoutFailing) {
    // The new project holds a soft clay without strength or unit weights in
    // a layer shorter than the pile; the check says so and nothing else.
    // Its elastic section needs no moment-curvature relation; the quick
    // check does not ask the engine, which is not part of this build.
    const Project p = new_project::blank_project();
    EXPECT_EQ(model_check::testkit::codes(model_check::detail::check_soil(p, p.options, true)), (CodeList{"SOIL-STRENGTH-ZERO", "GAMMA-MISSING", "PROFILE-ABOVE-TIP"}));
    // Filled in, it passes.
    Project contents = new_project::blank_project();
    contents.soils[0].params.set("cu", 20.0);
    contents.soils[0].gamma_unsat = 17.0;
    contents.layers[0].thickness = 12.0;
    EXPECT_EQ(model_check::testkit::codes(model_check::detail::check_soil(contents, contents.options, true)), CodeList{});
}

}  // namespace
}  // namespace kelvara::core::model_check
