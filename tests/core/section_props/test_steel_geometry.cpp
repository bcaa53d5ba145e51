/*
 * Checks how steel sections get their geometry: the diameters of rolled pipes, the profile built
 * from plate dimensions, and the plastic modulus. Entered dimensions come first, and gaps in
 * rolled shapes are filled from the shape table, which AiscFixture supplies for the tests that
 * need it. The modulus is computed by formula for H sections and pipes and read from the profile
 * for a channel, so a change to profile building also reaches it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/steel_profiles/builders.h"
#include "core/steel_profiles/rolled_families.h"
#include "core/section_props/steel_geometry.h"
#include "helpers.h"

namespace kelvara::core::section_props {
namespace {

using test::sec;
using Pair = std::optional<std::pair<double, double>>;

TEST(RolledPipe, DiametersFromWallOrArea) {
    test::AiscFixture table;
    // The inner diameter is the depth less two walls: 6.625 - 2 * 0.28 = 6.065.
    EXPECT_EQ(aisc_pipe_ids({{"aisc_family", "Pipe"}, {"depth", 6.625}, {"wall_thickness", 0.28}}), Pair({6.625, 6.0649999999999995}));
    // A wall of half the depth gives way to the area rule.
    EXPECT_EQ(aisc_pipe_ids({{"aisc_family", "PIPE"}, {"depth", 6.625}, {"wall_thickness", 3.3125}, {"area", 5.2}}),
              Pair({6.625, 6.104897981733778}));
    // With neither a usable wall nor an area there is nothing to derive the inner diameter from.
    EXPECT_EQ(aisc_pipe_ids({{"aisc_family", "Pipe"}, {"depth", 6.625}, {"wall_thickness", 3.3125}}), std::nullopt);
    // The table's design wall only with a unit system.
    const Map pipe = {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6STD"}, {"depth", 168}, {"area", 3350}};
    // The table's wall of 6.63 takes precedence over the entered area: 168 - 2 * 6.63 = 154.74.
    // Without units, the next call uses the area instead.
    EXPECT_EQ(aisc_pipe_ids(pipe, "SI"), Pair({168, 154.74}));
    EXPECT_EQ(aisc_pipe_ids(pipe)->second, std::sqrt(168.0 * 168.0 - 4.0 * 3350 / std::numbers::pi));
    // Looks like a pipe: no family, depth and area, no flange or web.
    EXPECT_TRUE(aisc_pipe_ids({{"depth", 10}, {"area", 12}}));
    // A flange width rules out the guess that a section without a family is a pipe. Another family
    // name does too, and a named pipe still needs a depth.
    EXPECT_FALSE(aisc_pipe_ids({{"depth", 10}, {"area", 12}, {"flange_width", 4}}));
    EXPECT_FALSE(aisc_pipe_ids({{"aisc_family", "HSS Round"}, {"depth", 10}, {"area", 12}}));
    EXPECT_FALSE(aisc_pipe_ids({{"aisc_family", "Pipe"}, {"area", 12}}));
    // An area of 100 exceeds the full circle of diameter 10, about 78.5. The negative value under
    // the root is cut to 0, which gives a solid bar instead of NaN.
    EXPECT_EQ(aisc_pipe_ids({{"depth", 10}, {"area", 100}}), Pair({10, 0.0}));
    // The section type must be a rolled one; the same dimensions under "steel_pipe" do not
    // qualify.
    EXPECT_TRUE(is_aisc_pipe(sec("aisc_weak", {{"depth", 10}, {"area", 12}})));
    EXPECT_FALSE(is_aisc_pipe(sec("steel_pipe", {{"depth", 10}, {"area", 12}})));
}

TEST(SteelProfile, BuiltOnlyFromCompleteDimensions) {
    const Map h = {{"depth", 200}, {"flange_width", 75}, {"flange_thickness", 10}, {"web_thickness", 6}};
    const auto c = steel_shape_profile(sec("steel_c", h), "SI");
    ASSERT_TRUE(c);
    // SI dimensions are entered in millimetres and the profile is built in metres, hence 75
    // becomes 0.075.
    EXPECT_EQ(c->prims(), steel_profiles::channel_profile(0.075, 0.2, 0.01, 0.006).prims());
    EXPECT_EQ(steel_shape_profile(sec("steel_t", h), "SI")->h(), 0.075);  // a tee bends about its weak axis
    EXPECT_EQ(steel_shape_profile(sec("steel_box", h), "SI")->b_py(), 0.075);
    Map incomplete = h;
    // A zero dimension counts as missing, so no partial profile is built.
    incomplete["web_thickness"] = 0;
    EXPECT_FALSE(steel_shape_profile(sec("steel_c", incomplete), "SI"));
    // H sections and W shapes have no profile here, so callers must handle the empty result.
    EXPECT_FALSE(steel_shape_profile(sec("steel_h_strong", h), "SI"));
    EXPECT_FALSE(steel_shape_profile(sec("aisc_strong", {{"aisc_family", "W"}, {"aisc_size", "W14X90"}}), "SI"));
}

TEST(SteelProfile, RolledFamiliesFillZerosFromTheTable) {
    test::AiscFixture table;
    const auto angle = steel_shape_profile(sec("aisc_weak", {{"aisc_family", "L"}, {"aisc_size", "L6X4X1/2"}}), "SI");
    ASSERT_TRUE(angle);
    // The legs and the wall all come from the table, already converted to metres.
    EXPECT_EQ(angle->prims(), steel_profiles::angle_profile(0.102, 0.152, 0.0127, false).prims());
    // With depth and wall entered the table is not consulted.
    const auto entered = steel_shape_profile(
        sec("aisc_weak", {{"aisc_family", "L"}, {"aisc_size", "L6X4X1/2"}, {"depth", 4}, {"wall_thickness", 0.5}}), "US");
    // The second leg stays 0, because the table is not asked even for the dimension that was left
    // out.
    EXPECT_EQ(entered->prims(), steel_profiles::angle_profile(4, 0, 0.5, false).prims());
    const auto pair = steel_shape_profile(sec("aisc_weak", {{"aisc_family", "2L"}, {"aisc_size", "2L8X6X1X3/4LLBB"}}), "SI");
    // The last argument matches the 3/4 in the size name: 0.75 * 0.0254 = 0.01905.
    EXPECT_EQ(pair->prims(), steel_profiles::double_angle_weak_profile(0.203, 0.152, 0.0254, 0.019049999999999997).prims());
    // An unknown size yields no profile instead of throwing.
    EXPECT_FALSE(steel_shape_profile(sec("aisc_strong", {{"aisc_family", "C"}, {"aisc_size", "nothing"}}), "SI"));
}

TEST(PlasticModulus, ByKindOfSection) {
    test::AiscFixture table;
    const Map h = {{"depth", 360}, {"flange_width", 370}, {"flange_thickness", 19}, {"web_thickness", 12}};
    // Flanges plus web: 0.37 * 0.019 * 0.341 + 0.012 * 0.322^2 / 4 = 0.002708282.
    EXPECT_EQ(steel_plastic_modulus(sec("steel_h_strong", h), "SI"), 0.002708282);
    // About the weak axis it is 0.019 * 0.37^2 / 2 + 0.322 * 0.012^2 / 4 = 0.001312142.
    EXPECT_EQ(steel_plastic_modulus(sec("steel_h_weak", h), "SI"), 0.0013121419999999999);
    EXPECT_EQ(steel_plastic_modulus(sec("steel_pipe", {{"diameter", 600}, {"wall_thickness", 20}}), "SI"), 0.006730666666666672);
    // Two walls of 6 exceed the diameter of 10, so the inner diameter is cut to 0 and the pipe
    // counts as solid.
    EXPECT_EQ(steel_plastic_modulus(sec("steel_pipe", {{"diameter", 10}, {"wall_thickness", 6}}), "US"), std::pow(10.0, 3) / 6.0);
    const Section c = sec("steel_c", {{"depth", 200}, {"flange_width", 75}, {"flange_thickness", 10}, {"web_thickness", 6}});
    EXPECT_EQ(steel_plastic_modulus(c, "SI"), steel_shape_profile(c, "SI")->properties().Z);
    // The wall is exactly half the depth, so the area rule supplies the inner diameter here as
    // well.
    EXPECT_EQ(steel_plastic_modulus(sec("aisc_strong", {{"aisc_family", "Pipe"}, {"depth", 10}, {"wall_thickness", 5}, {"area", 78.5}}), "US"),
              (std::pow(10.0, 3) - std::pow(std::sqrt(std::max(100.0 - 4.0 * 78.5 / std::numbers::pi, 0.0)), 3)) / 6.0);
}

}  // namespace
}  // namespace kelvara::core::section_props
