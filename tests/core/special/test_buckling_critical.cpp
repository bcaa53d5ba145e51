// The buckling sweep stops below the pile's critical load: its accepted
// thrusts, and so its conservative estimate, never reach the load at which
// the finite-difference system of the solved pile turns singular.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/runs/runs.h"
#include "core/special/buckling.h"
#include "support/critical_load.h"

namespace kelvara::core::special {
namespace {

Project read_critical_project(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

TEST(BucklingSweep, AcceptedThrustsStopBelowTheCriticalLoad) {
    struct Sweep {
        const char* file;
        double max_thrust;
        double last_below;  // the grid's last thrust below the critical load
    };
    for (const Sweep& s : {Sweep{"critical/pipe16_subgrade.json", 1.2e6, 9.12e5},
                           Sweep{"critical/pipe24_elastic_subgrade.json", 2.5e7, 1.3e7}}) {
        Project p = read_critical_project(s.file);
        // Shear and slope at the head, 5 kips, as the load case.
        p.special.buckling_fixity = 1;
        p.special.buckling_shear = 5000.0;
        p.special.buckling_min_thrust = 0.0;
        p.special.buckling_max_thrust = s.max_thrust;
        p.special.buckling_increments = 26;
        // The critical load of the unloaded pile, whose state every
        // accepted trial shares.
        Project unloaded = p;
        const runs::RunAllResult r = runs::run_all(unloaded);
        const std::optional<double> pc = kelvara::test::critical_load(
            kelvara::test::PlainSystem::of(r.results.front().solve, 2, 0.0), s.max_thrust, 6000);
        ASSERT_TRUE(pc) << s.file;
        const BucklingResult h = pile_buckling(p);
        ASSERT_TRUE(h.pcr) << s.file;
        EXPECT_LT(*h.pcr, *pc) << s.file;
        EXPECT_EQ(*h.pcr, s.last_below) << s.file;
        for (const SpecialResultRow& row : h.curve) EXPECT_LT(row[0].as_real(), *pc) << s.file;
    }
}

}  // namespace
}  // namespace kelvara::core::special
