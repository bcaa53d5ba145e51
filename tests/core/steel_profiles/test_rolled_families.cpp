/*
 * Checks that a rolled shape's family, axis and table dimensions lead aisc_profile to the right
 * section geometry. Double angles are compared with literal rectangles, while the other families
 * are mostly compared with what the matching builder gives for the same dimensions. The gap of a
 * double angle reaches the profile as a number, which double_angle_gap_in can read from the name,
 * and the name itself is passed along for its back-to-back suffix. Doubles are compared exactly,
 * with no tolerance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/steel_profiles/builders.h"
#include "core/steel_profiles/print_helpers.h"
#include "core/steel_profiles/rolled_families.h"

namespace kelvara::core::steel_profiles {
namespace {

// Compares two profiles and then their solid outlines the same way, so a difference in a nested
// outline also fails. The ASSERT matters: it leaves this function when just one side has an
// outline, where the next line would otherwise dereference a null pointer.
void same(const Profile& a, const Profile& b) {
    EXPECT_EQ(a.prims(), b.prims());
    EXPECT_EQ(a.h(), b.h());
    EXPECT_EQ(a.b_py(), b.b_py());
    ASSERT_EQ(a.solid_outline() == nullptr, b.solid_outline() == nullptr);
    if (a.solid_outline()) same(*a.solid_outline(), *b.solid_outline());
}

// The suffix is found whatever its case and despite blanks around the name, and it comes back in
// capitals.
TEST(DoubleAngleNames, BackToBackSuffix) {
    EXPECT_EQ(double_angle_backs("2L8X6X1X3/4LLBB"), "LLBB");
    EXPECT_EQ(double_angle_backs(" 2l5x3x1/2slbb "), "SLBB");
    EXPECT_EQ(double_angle_backs("2L4X4X1/2"), "");
    EXPECT_EQ(double_angle_backs(""), "");
}

// The gap is the piece after the third X of the name, with whole inches and fraction added: 1-1/2
// gives 1 + 0.5 = 1.5. A missing piece or one that is no number gives 0, but a zero denominator
// throws.
TEST(DoubleAngleNames, GapInInches) {
    const std::pair<const char*, double> cases[] = {
        {"2L8X8X1-1/8X3/8", 0.375}, {"2L8X6X1X3/4LLBB", 0.75}, {"2L5X5X1/2X1-1/2", 1.5},
        {"2L5X5X1/2X1", 1.0},       {"2L4X4X1/2", 0.0},        {"2L8X6X1LLBB", 0.0},
        {"2L5X5X1/2XABC", 0.0},     {"2L5X5X1/2X/", 0.0},      {"", 0.0},
    };
    for (const auto& [name, gap] : cases) EXPECT_EQ(double_angle_gap_in(name), gap) << name;
    EXPECT_THROW(double_angle_gap_in("2L5X5X1/2X3/0"), ZeroDivisionError);
}

TEST(RolledProfiles, DoubleAngles) {
    // Each angle has its 4 leg along the height, so h is 4 + 0.375 + 4 = 8.375. The 6 legs face
    // each other across the gap, which shows as the empty stretch from 4 to 4.375.
    const Profile weak = double_angle_weak_profile(6, 4, 0.5, 0.375);
    EXPECT_EQ(weak.prims(), (std::vector<Primitive>{Rect{0.0, 3.5, 0.5}, Rect{3.5, 4, 6},
                                                   Rect{4.375, 4.875, 6}, Rect{4.875, 8.375, 0.5}}));
    EXPECT_EQ(weak.h(), 8.375);
    EXPECT_EQ(weak.b_py(), 6);

    const auto llbb = aisc_profile("2L", true, 6, 8, 1, 1, 0, 0.375, "2L8X6X1X3/8LLBB");
    ASSERT_TRUE(llbb);
    // With the long legs back to back, the two short ones lie side by side, 2 x 6 = 12 wide, and
    // the two stems of thickness 1 make 2 up to height 8. The gap of 0.375 adds no width about
    // this axis.
    EXPECT_EQ(llbb->prims(), (std::vector<Primitive>{Rect{0.0, 1, 12}, Rect{1, 8, 2}}));
    EXPECT_EQ(llbb->h(), 8);
    EXPECT_EQ(llbb->b_py(), 12);

    const auto slbb = aisc_profile("2L", true, 6, 8, 1, 1, 0, 0.375, "2L8X6X1X3/8SLBB");
    EXPECT_EQ(slbb->prims(), (std::vector<Primitive>{Rect{0.0, 1, 16}, Rect{1, 6, 2}}));
    EXPECT_EQ(slbb->h(), 6);
    EXPECT_EQ(slbb->b_py(), 16);

    same(*aisc_profile("2L", false, 6, 8, 1, 1, 0, 0.375, "2L8X6X1X3/8LLBB"), double_angle_weak_profile(8, 6, 1, 0.375));
}

TEST(RolledProfiles, ChannelsTubesAnglesAndTees) {
    const auto mc = aisc_profile("MC", false, 12, 4, 0.5, 0.3, 0);
    // About this axis the web is a band 0.3 deep and 12 wide, and the two flanges together are 2 x
    // 0.5 = 1.0 wide.
    EXPECT_EQ(mc->prims(), (std::vector<Primitive>{Rect{0.0, 0.3, 12}, Rect{0.3, 4, 1.0}}));
    EXPECT_EQ(mc->h(), 4);
    EXPECT_EQ(mc->b_py(), 12);
    same(*aisc_profile("MC", true, 12, 4, 0.5, 0.3, 0), channel_profile(4, 12, 0.5, 0.3));
    same(*aisc_profile("HSS", true, 10, 6, 0.5, 0.5, 0.465), box_profile(6, 10, 0.465, 0.465, 0.93));
    same(*aisc_profile("HSS", false, 10, 6, 0.5, 0.5, 0.465), box_profile(10, 6, 0.465, 0.465, 0.93));
    // A wall of 6 in a tube of 10 would leave 10 - 12 = -2 inside, so the inner diameter stops at
    // 0.
    same(*aisc_profile("HSS Round", true, 10, 10, 0.5, 0.5, 6), round_tube_profile(10, 0.0));
    same(*aisc_profile("L", false, 6, 8, 1, 1, 0), angle_profile(6, 8, 1, false));
    same(*aisc_profile("WT", true, 7, 14.5, 0.71, 0.44, 0), tee_strong_profile(14.5, 7, 0.71, 0.44));
    same(*aisc_profile("ST", false, 7, 14.5, 0.71, 0.44, 0), tee_weak_profile(14.5, 7, 0.71, 0.44));
    // Families match by exact spelling, case and blanks included. Those without a match here, W
    // among them, give no profile rather than an error.
    for (const char* other : {"W", "M", "S", "HP", "c", "HSS ROUND", "HSS  Round", " L", "Pipe", ""})
        EXPECT_FALSE(aisc_profile(other, true, 10, 6, 0.5, 0.5, 0.5)) << other;
}

TEST(RolledProfiles, ZeroThicknessFallsBackToTheFlange) {
    same(*aisc_profile("HSS", true, 10, 6, 0.5, 0.3, 0), box_profile(6, 10, 0.5, 0.5, 1.0));
    // With t at 0 the wall is tf, so the inner diameter is 10 - 2 x 0.5 = 9.
    same(*aisc_profile("HSS Round", false, 10, 0, 0.5, 0.3, 0), round_tube_profile(10, 9));
    same(*aisc_profile("L", true, 4, 6, 0.5, 0.3, 0), angle_profile(4, 6, 0.5, true));
    same(*aisc_profile("2L", false, 4, 6, 0.5, 0.3, 0, 0.25, "2L6X4X1/2X1/4LLBB"), double_angle_weak_profile(6, 4, 0.5, 0.25));
    // A design thickness, when given, is the one used.
    same(*aisc_profile("L", true, 4, 6, 0.5, 0.3, 0.4), angle_profile(4, 6, 0.4, true));
}

TEST(RolledProfiles, TableRecordsBuildTheirProfiles) {
    // Dimensions as the shape table gives them: angles short leg first, tubes
    // height then width with the design wall in t.
    same(*aisc_profile("L", true, 4.0, 6.0, 0.0, 0.0, 0.5), angle_profile(6, 4, 0.5, true));
    const auto pair = aisc_profile("2L", true, 6.0, 8.0, 0.0, 0.0, 1.0, double_angle_gap_in("2L8X6X1X3/4LLBB"), "2L8X6X1X3/4LLBB");
    EXPECT_EQ(pair->h(), 8.0);
    EXPECT_EQ(pair->b_py(), 12.0);
    const auto weak_pair = aisc_profile("2L", false, 6.0, 8.0, 0.0, 0.0, 1.0, double_angle_gap_in("2L8X6X1X3/4LLBB"), "2L8X6X1X3/4LLBB");
    same(*weak_pair, double_angle_weak_profile(8, 6, 1, 0.75));
}

}  // namespace
}  // namespace kelvara::core::steel_profiles
