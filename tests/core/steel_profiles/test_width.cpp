/*
 * Pins down the breadth a Profile reports at a height z as the sum of what its rectangles, quarter
 * rings and full rings contribute there. The case tables build one Profile per row and ask for one
 * height, mostly on or right beside an edge, centre line or radius, where a wrong comparison sign
 * would show. The last tests cover the order of summing and the ownership of the primitive list.
 * Results are compared without a tolerance, so expected roots are written as formulas and not as
 * rounded decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/steel_profiles/profile.h"

namespace kelvara::core::steel_profiles {
namespace {

// One profile and one question to it: prims and h build the profile, z is the height asked about
// and breadth the exact answer.
struct WidthCase {
    const char* label;
    std::vector<Primitive> prims;
    double h;
    double z;
    double breadth;
};

// A rectangle covers its lower edge but not its upper one, so bands that meet aren't counted
// twice: at 2.0 the joint gives 3, not 5 + 3 = 8. A band that ends at the profile's own h takes in
// that edge too, or the far fibre would have no breadth.
TEST(PileWidth, BandsAreHalfOpenExceptAtTheFarFibre) {
    const std::vector<WidthCase> cases = {
        {"lower edge inside", {Rect{0, 2, 5}}, 10, 0.0, 5.0},
        {"just below upper edge", {Rect{0, 2, 5}}, 10, 1.999, 5.0},
        {"upper edge outside", {Rect{0, 2, 5}}, 10, 2.0, 0.0},
        {"below the band", {Rect{0, 2, 5}}, 10, -0.001, 0.0},
        {"band ending at h includes h", {Rect{8, 10, 5}}, 10, 10.0, 5.0},
        {"just above h", {Rect{8, 10, 5}}, 10, std::nextafter(10.0, 11.0), 0.0},
        {"empty band at h adds nothing", {Rect{10, 10, 5}}, 10, 10.0, 0.0},
        {"band ending at h of another profile height", {Rect{8, 10, 5}}, 12, 10.0, 0.0},
        {"joint counts only the upper band", {Rect{0, 2, 5}, Rect{2, 4, 3}}, 10, 2.0, 3.0},
        {"overlapping bands add", {Rect{0, 4, 5}, Rect{2, 4, 3}}, 10, 3.0, 8.0},
    };
    for (const auto& k : cases) EXPECT_EQ(Profile(k.prims, k.h, 1).breadth(k.z), k.breadth) << k.label;
}

// At a distance dz from the centre, radii 1 and 2 give sqrt(4 - dz²) - sqrt(1 - dz²), and the
// second root drops out from dz = 1 on. At z = 6 that leaves sqrt(3). The sign picks the side on
// which the arc exists, and the centre line counts for both signs.
TEST(PileWidth, QuarterRingsLieOnTheirSideOfTheCentre) {
    const std::vector<WidthCase> cases = {
        {"above: before the centre", {Arc{5, 1, 2, +1}}, 10, 4.9, 0.0},
        {"above: centre line counts", {Arc{5, 1, 2, +1}}, 10, 5.0, 1.0},
        {"above: past the inner radius", {Arc{5, 1, 2, +1}}, 10, 6.0, std::sqrt(3.0)},
        {"above: inside the inner radius", {Arc{5, 1, 2, +1}}, 10, 5.5, std::sqrt(4.0 - 0.25) - std::sqrt(1.0 - 0.25)},
        {"above: at the outer radius", {Arc{5, 1, 2, +1}}, 10, 7.0, 0.0},
        {"below: mirrored", {Arc{5, 1, 2, -1}}, 10, 4.0, std::sqrt(3.0)},
        {"below: centre line counts", {Arc{5, 1, 2, -1}}, 10, 5.0, 1.0},
        {"below: nothing above the centre", {Arc{5, 1, 2, -1}}, 10, 5.1, 0.0},
        {"below: at the outer radius", {Arc{5, 1, 2, -1}}, 10, 3.0, 0.0},
        {"solid quarter disc", {Arc{5, 0, 2, +1}}, 10, 5.0, 2.0},
    };
    for (const auto& k : cases) EXPECT_EQ(Profile(k.prims, k.h, 1).breadth(k.z), k.breadth) << k.label;
}

// A ring has both halves, hence the factor 2. At z = 1 the distance from the centre is 4, the
// inner root is 0 and the wall gives 2 x sqrt(25 - 16) = 6.
TEST(PileWidth, RingsCountBothSides) {
    const std::vector<WidthCase> cases = {
        {"centre", {Ring{5, 4, 5}}, 10, 5.0, 2.0},
        {"bottom fibre", {Ring{5, 4, 5}}, 10, 0.0, 0.0},
        {"top fibre", {Ring{5, 4, 5}}, 10, 10.0, 0.0},
        {"through the wall only", {Ring{5, 4, 5}}, 10, 1.0, 2.0 * std::sqrt(25.0 - 16.0)},
        {"across the cavity", {Ring{5, 4, 5}}, 10, 7.0, 2.0 * (std::sqrt(25.0 - 4.0) - std::sqrt(16.0 - 4.0))},
        {"solid disc", {Ring{5, 0, 5}}, 10, 5.0, 10.0},
    };
    for (const auto& k : cases) EXPECT_EQ(Profile(k.prims, k.h, 1).breadth(k.z), k.breadth) << k.label;
}

TEST(PileWidth, ContributionsAreAddedWholeInListOrder) {
    // 0.1 + (0.2 + 0.3) differs from (0.1 + 0.2) + 0.3 in the last bit, so
    // the order of the list shows in the result.
    const Profile p({Rect{0, 1, 0.1}, Rect{0, 1, 0.2}, Rect{0, 1, 0.3}}, 1, 1);
    EXPECT_EQ(p.breadth(0.5), (0.0 + 0.1 + 0.2) + 0.3);
    EXPECT_EQ(Profile({}, 1, 1).breadth(0.5), 0.0);
}

TEST(Profile, KeepsItsOwnCopyOfThePrimitives) {
    std::vector<Primitive> prims{Rect{0, 2, 5}};
    const Profile p(prims, 2, 7);
    // If the profile shared the caller's vector, this second rectangle would raise the size to 2
    // and the breadth to 10.
    prims.push_back(Rect{0, 2, 5});
    EXPECT_EQ(p.prims().size(), 1u);
    EXPECT_EQ(p.breadth(1.0), 5.0);
    EXPECT_EQ(p.h(), 2.0);
    EXPECT_EQ(p.b_py(), 7.0);
    EXPECT_EQ(p.solid_outline(), nullptr);
}

}  // namespace
}  // namespace kelvara::core::steel_profiles
