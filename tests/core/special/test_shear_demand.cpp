// The shear-demand analysis on a real project: which lengths are solved,
// the movement table, the control load, and the caller's project untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/base/cancel.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/project/project_file.h"
#include "core/project/same_saved.h"
#include "core/special/shear_demand.h"

namespace kelvara::core::special {
namespace {

// Reads a project from the runs folder of the test data and builds it through the same JSON and
// from_dict path for each test here.
Project shear_demand_read_input(const std::string& file_name) {
    std::ifstream in(std::string(KELVARA_TEST_DATA) + "/runs/" + file_name);
    std::stringstream ss;
    ss << in.rdbuf();
    return project::from_dict(from_json(ss.str()));
}

TEST(ShearDemand, LengthsAboveTheGroundAreSkippedAndTheProjectStaysAsItWas) {
    Project p = shear_demand_read_input("soft_clay.json");
    p.pile_head_above_ground = 1.0;
    p.special.sd_length_method = 2;
    // The ground lies 1.0 below the head, so 0.5 is above it and 1.0 exactly at it; both are
    // skipped, since a section needs some length in the soil.
    p.special.sd_lengths = {0.5, 1.0, 3.0, 40.0};
    p.special.sd_move_ground = 10.0;
    p.special.sd_v1 = 5.0;
    // The copy has to be taken before the run, as it is the reference for the unchanged project.
    const Project before = p;
    const ShearDemandResult h = shear_demand(p);
    EXPECT_TRUE(core::project::same_saved(p, before));
    ASSERT_EQ(h.rows.size(), 2u);  // 3.0 and, below the tip, 40.0
    EXPECT_EQ(h.rows[0][0], Value(3.0));
    EXPECT_EQ(h.rows[1][0], Value(40.0));
    // The movement falls in a straight line from 10 at the ground, depth 1.0, to zero at the pile
    // tip, depth 30.
    EXPECT_EQ(h.movement, (std::vector<MovementPoint>{{1.0, 10.0}, {30.0, 0.0}}));
    ASSERT_NE(h.rows[0].get_extra("converged"), nullptr);
    EXPECT_EQ(std::get<Value>(*h.rows[0].get_extra("converged")), Value(true));
    EXPECT_GT(h.rows[0][1].as_real(), 0.0);  // the soil pushes the head along
    // |M|max is the largest absolute moment, never below the moment at the section.
    EXPECT_GE(h.rows[0][7].as_real(), std::fabs(h.rows[0][5].as_real()));
    const Map m = shear_demand_map(h);
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"rows", "movement", "load"}));
    // The load entry is a flat list whose first value is the load type and whose second is the 5.0
    // set above.
    EXPECT_EQ(m.at("load"), Value(List{Value(1), 5.0, 0.0, 0.0}));
}

TEST(ShearDemand, ManualTableAndLoadTypeZero) {
    Project p = shear_demand_read_input("soft_clay.json");
    p.special.sd_load_type = 0;
    p.special.sd_move_mode = 1;
    // Short rows are filled with zeros and a third value is ignored, so the rows read as (4, 0),
    // (0, 0) and (2, 3) and are then sorted by depth.
    p.special.sd_movements = {List{4}, List{}, List{2, 3, 9}};
    p.special.sd_length_method = 2;
    p.special.sd_lengths = {};
    const ShearDemandResult h = shear_demand(p);
    // An empty manual list gives no rows, yet the movement table is still returned.
    EXPECT_TRUE(h.rows.empty());
    EXPECT_EQ(h.movement, (std::vector<MovementPoint>{{0.0, 0.0}, {2.0, 3.0}, {4.0, 0.0}}));
    // Load type 0 is read as type 1.
    EXPECT_EQ(h.load_type, 1);
}

TEST(ShearDemand, PileNotReachingTheGround) {
    Project p = shear_demand_read_input("soft_clay.json");
    // The head stands 40 above ground, more than the pile length, so no part is in soil and the
    // result is empty without an exception.
    p.pile_head_above_ground = 40.0;
    const ShearDemandResult h = shear_demand(p);
    EXPECT_TRUE(h.rows.empty());
    EXPECT_TRUE(h.movement.empty());
}

TEST(ShearDemand, CancellationPropagates) {
    Project p = shear_demand_read_input("soft_clay.json");
    // The event is shared by the whole process, so it must be cleared again below or later
    // analyses in the same run would be cancelled too.
    CANCEL_EVENT.set();
    EXPECT_THROW(shear_demand(p), Cancelled);
    CANCEL_EVENT.clear();
}

}  // namespace
}  // namespace kelvara::core::special
