// Small project files, each broken in one area, give exactly the expected
// soil-check findings in rule order.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/json.h"
#include "core/model_check/soil_check_test_util.h"
#include "core/new_project/blank_project.h"
#include "core/project/project_file.h"

namespace kelvara::core::model_check {
namespace {

using Kode = std::vector<std::string>;

Project baca(const std::string& nama) {
    std::ifstream f(std::string(KELVARA_TEST_DATA) + "/model_check/" + nama);
    EXPECT_TRUE(f) << nama;
    std::stringstream ss;
    ss << f.rdbuf();
    return from_dict(from_json(ss.str()));
}

TEST(BrokenProjects, EachFileGivesItsCodesInRuleOrder) {
    const std::vector<std::pair<std::string, Kode>> tabel = {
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
        {"unit_weights.json", {"GAMMA-ROCK", "GAMMA-SOIL"}},
        {"profile.json", {"PYOUT-ABOVE-GROUND", "PYOUT-BELOW-TIP", "PROFILE-ABOVE-TIP"}},
    };
    for (const auto& [nama, harap] : tabel) {
        SCOPED_TRACE(nama);
        const Project p = baca(nama);
        EXPECT_EQ(uji::kode(_periksa_tanah(p, p.options, false)), harap);
    }
}

TEST(BrokenProjects, TheCheckNeverChangesTheProject) {
    for (const char* nama : {"strength.json", "rock.json", "liquefied.json", "profile.json"}) {
        const Project p = baca(nama);
        Project salinan = p;
        const auto a = _periksa_tanah(salinan, salinan.options, false);
        EXPECT_EQ(salinan, p) << nama;
        EXPECT_EQ(_periksa_tanah(salinan, salinan.options, false), a) << nama;
    }
}

TEST(BrokenProjects, BlankProjectIsCheckedWithoutFailing) {
    // The new project holds a soft clay without strength in a layer shorter
    // than the pile; the check says so and nothing else.
    // Its elastic section needs no moment-curvature relation; the quick
    // check does not ask the engine, which is not part of this build.
    const Project p = new_project::blank_project();
    EXPECT_EQ(uji::kode(_periksa_tanah(p, p.options, true)), (Kode{"SOIL-STRENGTH-ZERO", "PROFILE-ABOVE-TIP"}));
    // Filled in, it passes.
    Project isi = new_project::blank_project();
    isi.soils[0].params.set("cu", 20.0);
    isi.layers[0].thickness = 12.0;
    EXPECT_EQ(uji::kode(_periksa_tanah(isi, isi.options, true)), Kode{});
}

}  // namespace
}  // namespace kelvara::core::model_check
