#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/steel_profiles/builders.h"
#include "core/steel_profiles/print_helpers.h"

namespace kelvara::core::steel_profiles {
namespace {

struct ShapeCase {
    std::string label;
    Profile profile;
    std::vector<Primitive> prims;
    double h;
    double b_py;
};

void check_model(const std::vector<ShapeCase>& cases) {
    for (const auto& k : cases) {
        EXPECT_EQ(k.profile.prims(), k.prims) << k.label;
        EXPECT_EQ(k.profile.h(), k.h) << k.label;
        EXPECT_EQ(k.profile.b_py(), k.b_py) << k.label;
    }
}

TEST(Builders, Channels) {
    const Arc bottom_end{10, 5, 10, -1}, top_end{190, 5, 10, +1};
    check_model({
        {"square corners", channel_profile(100, 200, 10, 8),
         {Rect{0.0, 10, 100}, Rect{190, 200, 100}, Rect{10, 190, 8}}, 200, 100},
        {"square corners with lips", channel_profile(100, 200, 10, 8, 0, 30, 6),
         {Rect{0.0, 10, 100}, Rect{190, 200, 100}, Rect{10, 190, 8}, Rect{10, 30, 6},
          Rect{170, 190, 6}},
         200, 100},
        {"lip of no thickness", channel_profile(100, 200, 10, 8, 0, 30, 0),
         {Rect{0.0, 10, 100}, Rect{190, 200, 100}, Rect{10, 190, 8}}, 200, 100},
        {"lip no longer than the flange", channel_profile(100, 200, 10, 8, 0, 10, 6),
         {Rect{0.0, 10, 100}, Rect{190, 200, 100}, Rect{10, 190, 8}}, 200, 100},
        {"rounded with lips (tw unused)", channel_profile(100, 200, 5, 4, 10, 20, 5),
         {Rect{0.0, 5, 80}, Rect{195, 200, 80}, Rect{10, 190, 5}, bottom_end, bottom_end, top_end, top_end,
          Rect{10, 20, 5}, Rect{180, 190, 5}},
         200, 100},
        {"rounded, lip of no thickness", channel_profile(100, 200, 5, 4, 10, 20, 0),
         {Rect{0.0, 5, 90}, Rect{195, 200, 90}, Rect{10, 190, 5}, bottom_end, top_end}, 200, 100},
        {"rounded, lip within the corner", channel_profile(100, 200, 5, 4, 10, 8, 5),
         {Rect{0.0, 5, 80}, Rect{195, 200, 80}, Rect{10, 190, 5}, bottom_end, bottom_end, top_end, top_end}, 200, 100},
        {"rounded, inside radius clamped, no straight parts", channel_profile(20, 20, 12, 4, 10, 0, 0),
         {Rect{0.0, 12, 10}, Rect{8, 20, 10}, Arc{10, 0.0, 10, -1}, Arc{10, 0.0, 10, +1}}, 20, 20},
    });
}

TEST(Builders, BentPlateDropsStraightPartsButKeepsCorners) {
    EXPECT_EQ(steel_profiles::detail::bent_channel_prims(20, 20, 2, 10, 5),
              (std::vector<Primitive>{Arc{10, 8, 10, -1}, Arc{10, 8, 10, -1}, Arc{10, 8, 10, +1},
                                     Arc{10, 8, 10, +1}}));
}

TEST(Builders, Tees) {
    check_model({
        {"weak axis", tee_weak_profile(200, 150, 12, 10), {Rect{0.0, 200, 12}, Rect{95, 105, 138}}, 200, 150},
        {"strong axis", tee_strong_profile(200, 150, 12, 10), {Rect{0.0, 12, 200}, Rect{12, 150, 10}}, 150, 200},
    });
}

TEST(Builders, SolidRectangles) {
    check_model({
        {"radius clamped to half the width", solid_box_profile(40, 60, 100),
         {Rect{0.0, 60, 0}, Rect{20, 40, 40}, Arc{20, 0.0, 20, -1}, Arc{20, 0.0, 20, -1},
          Arc{40, 0.0, 20, +1}, Arc{40, 0.0, 20, +1}},
         60, 40},
        {"negative radius", solid_box_profile(40, 60, -5), {Rect{0.0, 60, 40}}, 60, 40},
        {"square corners", solid_box_profile(40, 60), {Rect{0.0, 60, 40}}, 60, 40},
    });
    EXPECT_EQ(solid_box_profile(40, 60, 100).solid_outline(), nullptr);
}

TEST(Builders, Boxes) {
    const Profile box = box_profile(200, 300, 10, 8);
    const Profile round_section = box_profile(200, 300, 10, 8, 20);
    const Profile large = box_profile(30, 300, 10, 8, 20);
    check_model({
        {"square corners", box, {Rect{0.0, 10, 200}, Rect{290, 300, 200}, Rect{10, 290, 16}}, 300, 200},
        {"rounded (tw unused)", round_section,
         {Rect{0.0, 10, 160}, Rect{290, 300, 160}, Rect{20, 280, 20}, Arc{20, 10, 20, -1},
          Arc{20, 10, 20, -1}, Arc{280, 10, 20, +1}, Arc{280, 10, 20, +1}},
         300, 200},
        {"radius beyond half the width is not clamped", large,
         {Rect{20, 280, 20}, Arc{20, 10, 20, -1}, Arc{20, 10, 20, -1}, Arc{280, 10, 20, +1},
          Arc{280, 10, 20, +1}},
         300, 30},
    });
    ASSERT_NE(box.solid_outline(), nullptr);
    EXPECT_EQ(box.solid_outline()->prims(), (std::vector<Primitive>{Rect{0.0, 300, 200}}));
    ASSERT_NE(round_section.solid_outline(), nullptr);
    EXPECT_EQ(round_section.solid_outline()->prims(), solid_box_profile(200, 300, 20).prims());
    EXPECT_EQ(round_section.solid_outline()->h(), 300.0);
    EXPECT_EQ(round_section.solid_outline()->b_py(), 200.0);
    // The outline clamps its own radius.
    ASSERT_NE(large.solid_outline(), nullptr);
    EXPECT_EQ(large.solid_outline()->prims(), solid_box_profile(30, 300, 15).prims());
}

TEST(Builders, Angles) {
    const std::vector<Primitive> long_leg_upright{Rect{0.0, 1, 6}, Rect{1, 8, 1}};
    const std::vector<Primitive> short_leg_upright{Rect{0.0, 1, 8}, Rect{1, 6, 1}};
    check_model({
        {"strong, legs d < b", angle_profile(6, 8, 1), long_leg_upright, 8, 6},
        {"strong, legs d > b", angle_profile(8, 6, 1), long_leg_upright, 8, 6},
        {"weak", angle_profile(6, 8, 1, false), short_leg_upright, 6, 8},
        {"weak, legs swapped", angle_profile(8, 6, 1, false), short_leg_upright, 6, 8},
        {"upright and flat", steel_profiles::detail::upright_angle_profile(5, 3, 0.5), {Rect{0.0, 0.5, 3}, Rect{0.5, 5, 0.5}}, 5, 3},
    });
}

TEST(Builders, Rings) {
    const Profile tube_areas = round_tube_profile(500, 480);
    const Profile solid_outline = round_tube_profile(500, 0);
    check_model({
        {"tube", tube_areas, {Ring{250, 240, 250}}, 500, 500},
        {"solid disc", solid_outline, {Ring{250, 0.0, 250}}, 500, 500},
    });
    for (const Profile* p : {&tube_areas, &solid_outline}) {
        ASSERT_NE(p->solid_outline(), nullptr);
        EXPECT_EQ(p->solid_outline()->prims(), (std::vector<Primitive>{Ring{250, 0.0, 250}}));
        EXPECT_EQ(p->solid_outline()->h(), 500.0);
        EXPECT_EQ(p->solid_outline()->b_py(), 500.0);
    }
}

TEST(Builders, ArithmeticIsBitExact) {
    // The straight flange of a lipped bent channel is (bf − r) − r, which
    // differs in the last bit from bf − 2·r for these values.
    const auto prims = steel_profiles::detail::bent_channel_prims(1.0, 3.0, 0.1, 0.3, 0.5);
    const auto& flange = std::get<Rect>(prims[0]);
    EXPECT_EQ(flange.b, 0.39999999999999997);
    EXPECT_NE(flange.b, 1.0 - 2.0 * 0.3);
}

TEST(Builders, EachCallBuildsANewProfile) {
    const Profile a = box_profile(200, 300, 10, 8, 20);
    const Profile b = box_profile(200, 300, 10, 8, 20);
    EXPECT_EQ(a.prims(), b.prims());
    EXPECT_NE(a.solid_outline(), b.solid_outline());
}

}  // namespace
}  // namespace kelvara::core::steel_profiles
