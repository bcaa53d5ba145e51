// Two-sided ground slope: the -y branch of every node curve comes from the
// model built at the left angle.
#include <gtest/gtest.h>

#include "core/model/build_model.h"
#include "helpers.h"

namespace kelvara::core::model {
namespace {

using model::PileModel;

// With a stick-up of 1.0 and nodes 1.0 apart, node 0 stands above the ground and has no curve, and
// node 1 is at the surface. Loops that start at 2 therefore look at nodes below the surface.
Project on_slope(double right_side, std::optional<double> left_side, bool enabled = true, bool incl = true,
               const char* model = "soft_clay") {
    Map prm = std::string_view(model) == "soft_clay" ? Map{{"cu", 20.0}, {"eps50", 0.01}}
                                                     : Map{{"cu", 120.0}, {"eps50", 0.005}};
    Project p = test::make_pile(6.0, 6, {{20.0, test::ground(model, prm)}});
    p.pile_head_above_ground = 1.0;
    p.ground_slope_angle = right_side;
    p.ground_slope_angle_left = left_side;
    p.slope_left_enabled = enabled;
    p.options.incl_batter_slope = incl;
    return p;
}

TEST(LeftBranch, NoPairingKeepsTheVectorTags) {
    // Three ways to stay one-sided: the left side not enabled, equal angles, and angles that
    // differ by less than the tolerance.
    for (const Project& p : {on_slope(10.0, 20.0, false), on_slope(10.0, 10.0), on_slope(10.0, 10.0 + 1e-10)}) {
        const PileModel m = build_model(p);
        ASSERT_TRUE(m.curves[3]);
        EXPECT_FALSE(m.curves[3]->info.contains("cabang_neg_dari_kiri"));
        EXPECT_TRUE(m.curves[3]->info.contains("_vec"));
    }
    // Slightly more difference is enough to pair the branches. The info then carries the left
    // angle's key, and the vector tags, which describe one curve for both signs, are gone.
    const PileModel m = build_model(on_slope(10.0, 10.0 + 1e-8));
    EXPECT_TRUE(m.curves[3]->info.contains("cabang_neg_dari_kiri"));
    EXPECT_FALSE(m.curves[3]->info.contains("_vec"));
    EXPECT_FALSE(m.curves[3]->info.contains("_vec_up"));
}

// The left angle stays at 10.0 while the right one goes through 5.0, 15.0 and 25.0, so any
// influence of the right side on the -y branch would show.
TEST(LeftBranch, MinusBranchDependsOnTheLeftAngleOnly) {
    const PileModel a = build_model(on_slope(5.0, 10.0));
    const PileModel b = build_model(on_slope(15.0, 10.0));
    const PileModel c = build_model(on_slope(25.0, 10.0));
    for (std::size_t i = 0; i < a.curves.size(); ++i) {
        if (!a.curves[i]) {
            EXPECT_FALSE(b.curves[i]);  // above the ground in every model
            continue;
        }
        EXPECT_EQ(a.curves[i]->info.at("cabang_neg_dari_kiri").to_double(), 10.0);
        for (double y : {-1e-3, -0.02, -0.3}) {
            EXPECT_EQ(a.curves[i]->p(y), b.curves[i]->p(y)) << i << " " << y;
            EXPECT_EQ(a.curves[i]->p(y), c.curves[i]->p(y)) << i << " " << y;
        }
        // The +y branch has to react to the right angle; without this check, curves that ignore
        // the slope would pass too.
        EXPECT_NE(a.curves[i]->p(0.02), c.curves[i]->p(0.02)) << i;
    }
    // Makes sure that the skipped case in the loop really occurs at node 0.
    EXPECT_FALSE(a.curves[0]);
}

// A left angle of 0.0 is a real angle and gets paired, unlike a missing one. Since p returns the
// resistance without the sign of y, the branch at -y can be compared with the flat curve at +y.
TEST(LeftBranch, FlatLeftSideGivesTheFlatCurve) {
    const PileModel m = build_model(on_slope(20.0, 0.0));
    const PileModel flat = build_model(on_slope(0.0, std::nullopt, false));
    for (std::size_t i = 2; i < m.curves.size(); ++i) {
        EXPECT_EQ(m.curves[i]->info.at("cabang_neg_dari_kiri").to_double(), 0.0);
        for (double y : {1e-3, 0.05}) EXPECT_EQ(m.curves[i]->p(-y), flat.curves[i]->p(y)) << i;
    }
}

// With the batter and slope switch off both angles act as zero, yet the pairing still takes place:
// the tags are gone and the two branches are equal.
TEST(LeftBranch, SwitchOffStillPairsFlatBranches) {
    const PileModel m = build_model(on_slope(20.0, 5.0, true, false));
    for (std::size_t i = 2; i < m.curves.size(); ++i) {
        EXPECT_FALSE(m.curves[i]->info.contains("_vec"));
        for (double y : {1e-3, 0.05}) EXPECT_EQ(m.curves[i]->p(-y), m.curves[i]->p(y)) << i;
    }
}

TEST(LeftBranch, MinusLimitsComeFromTheLeftModel) {
    const Project p = on_slope(20.0, 10.0, true, true, "stiff_clay_nfw");
    const PileModel m = build_model(p);
    // Forcing one angle gives a one-sided model for each side; together they are the reference for
    // the paired model.
    const PileModel left_side = build_model(p, BuildOptions{"static", true, 10.0});
    const PileModel right_side = build_model(p, BuildOptions{"static", true, 20.0});
    int checked_rows = 0;
    for (std::size_t i = 2; i < m.curves.size(); ++i) {
        const Map& ik = left_side.curves[i]->info;
        for (const char* k : {"es_hold_val", "es_max"}) {
            const std::string up = std::string(k) + "_up";
            const Value* v = ik.get(up);
            // A one-sided curve may carry its -y limit under the plain key alone, so an absent or
            // zero "_up" value falls back to that. If both are empty there is nothing to compare.
            if (!v || !truthy(*v)) v = ik.get(k);
            if (v && truthy(*v)) {
                EXPECT_EQ(m.curves[i]->info.at(up), *v) << i << k;
                ++checked_rows;
            }
            // The +y keys stay those of the right-angle build.
            if (const Value* plus = right_side.curves[i]->info.get(k)) {
                EXPECT_EQ(m.curves[i]->info.at(k), *plus);
            }
        }
    }
    // The checks in the loop are conditional, so at least one must have run for the test to mean
    // anything.
    EXPECT_GT(checked_rows, 0);
}

}  // namespace
}  // namespace kelvara::core::model
