#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/steel_profiles/builders.h"
#include "core/section_props/steel_geometry.h"
#include "core/steel_fiber/casing_cores.h"
#include "core/steel_fiber/steel_profile.h"
#include "helpers.h"

namespace kelvara::core::steel_fiber {
namespace {

using test::sec;
constexpr double PI = std::numbers::pi;

const Map kH = {{"depth", 14.0}, {"flange_width", 14.5}, {"flange_thickness", 0.71}, {"web_thickness", 0.44}};

TEST(SteelProfile, PipeIsAnAnnulus) {
    const auto s = sec("steel_pipe", {{"diameter", 600}, {"wall_thickness", 12}});
    const auto p = steel_fiber_profile(s, "SI");
    ASSERT_TRUE(p.wof);
    EXPECT_EQ(p.h, 0.6);
    EXPECT_EQ(p.I, (PI * (std::pow(0.6, 4) - std::pow(0.6 - 2.0 * 0.012, 4))) / 64.0);
    EXPECT_EQ(p.wof(0.3), steel_fiber::detail::annulus_width_fn(0.6, 0.6 - 2.0 * 0.012)(0.3));
    EXPECT_EQ(steel_fiber::detail::steel_geom(s, "SI"), std::pair(0.6, (PI * (0.6 * 0.6 - 0.576 * 0.576)) / 4.0));
    EXPECT_EQ(axial_steel_area(s, "SI"), steel_fiber::detail::steel_geom(s, "SI").second);
}

TEST(SteelProfile, WallOfHalfTheDiameterIsASolidBar) {
    const auto s = sec("steel_pipe", {{"diameter", 10.0}, {"wall_thickness", 6.0}});
    EXPECT_EQ(steel_fiber_profile(s, "US").I, (PI * std::pow(10.0, 4)) / 64.0);
    EXPECT_EQ(steel_fiber::detail::steel_geom(s, "US"), std::pair(10.0, (PI * (10.0 * 10.0)) / 4.0));
    EXPECT_EQ(section_props::steel_plastic_modulus(s, "US"), std::pow(10.0, 3) / 6.0);
    EXPECT_EQ(steel_fiber_profile(s, "US").wof(5.0), 10.0);
}

TEST(SteelProfile, IncompleteDimensionsGiveTheEmptyResults) {
    const Section cases[] = {
        sec("steel_pipe", {{"wall_thickness", 0.5}}),
        sec("steel_h_strong", {{"depth", 14.0}, {"flange_width", 14.5}, {"flange_thickness", 0.71}}),
        sec("steel_h_weak", {{"depth", 14.0}, {"flange_width", "wide"}, {"flange_thickness", 0.71}, {"web_thickness", 0.44}}),
        sec("steel_c", {{"depth", 10.0}, {"flange_width", 3.0}, {"flange_thickness", 0.4}, {"web_thickness", 0}}),
        sec("aisc_strong", {{"aisc_family", "W"}}),
    };
    for (const auto& s : cases) {
        const auto p = steel_fiber_profile(s, "US");
        EXPECT_FALSE(p.wof) << s.type_key;
        EXPECT_EQ(p.h, 0.0);
        EXPECT_EQ(p.I, 0.0);
        EXPECT_EQ(steel_fiber::detail::steel_geom(s, "US"), std::pair(0.0, 0.0)) << s.type_key;
        EXPECT_EQ(axial_steel_area(s, "US"), 0.0) << s.type_key;
    }
    EXPECT_EQ(section_props::steel_plastic_modulus(cases[0], "US"), 0.0);
    // An incomplete C takes the weak-axis I-shape modulus of what was read.
    EXPECT_EQ(section_props::steel_plastic_modulus(cases[3], "US"), ((0.4 * 3.0) * 3.0) / 2.0);
}

TEST(SteelProfile, IShapeWidthsAtTheFlangeFaces) {
    const auto strong = steel_fiber_profile(sec("steel_h_strong", kH), "US");
    EXPECT_EQ(strong.h, 14.0);
    EXPECT_EQ(strong.wof(std::nextafter(0.71, 0.0)), 14.5);
    EXPECT_EQ(strong.wof(0.71), 0.44);          // exactly at the face: web
    EXPECT_EQ(strong.wof(14.0 - 0.71), 0.44);
    EXPECT_EQ(strong.wof(14.0), 14.5);
    const double web = 14.0 - 2.0 * 0.71;
    EXPECT_EQ(strong.I, (14.5 * std::pow(14.0, 3) - (14.5 - 0.44) * std::pow(web, 3)) / 12.0);

    const auto weak = steel_fiber_profile(sec("steel_h_weak", kH), "US");
    EXPECT_EQ(weak.h, 14.5);
    EXPECT_EQ(weak.wof(14.5 / 2.0), 2.0 * 0.71 + web);
    EXPECT_EQ(weak.wof(0.0), 2.0 * 0.71);
    EXPECT_EQ(weak.I, ((2.0 * 0.71) * std::pow(14.5, 3) + web * std::pow(0.44, 3)) / 12.0);

    // Exactly at the web's face: the flanges only.
    const auto exact = steel_fiber_profile(
        sec("steel_h_weak", {{"depth", 10.0}, {"flange_width", 16.0}, {"flange_thickness", 1.0}, {"web_thickness", 0.5}}),
        "US");
    EXPECT_EQ(exact.wof(8.25), 2.0);
    EXPECT_EQ(exact.wof(7.75), 2.0);
    EXPECT_EQ(exact.wof(8.2), 2.0 + 8.0);

    const double A = (2.0 * 14.5) * 0.71 + web * 0.44;
    EXPECT_EQ(steel_fiber::detail::steel_geom(sec("steel_h_strong", kH), "US"), std::pair(14.5, A));
    EXPECT_EQ(steel_fiber::detail::steel_geom(sec("steel_h_weak", kH), "US"), std::pair(14.0, A));
    EXPECT_EQ(steel_fiber::detail::steel_geom(sec("aisc_weak", kH), "US"), std::pair(14.0, A));
}

TEST(SteelProfile, ThickFlangesKeepANegativeWebInTheGeometry) {
    const Map thick = {{"depth", 10.0}, {"flange_width", 8.0}, {"flange_thickness", 6.0}, {"web_thickness", 1.0}};
    const auto s = sec("steel_h_strong", thick);
    const double web = 10.0 - 12.0;
    EXPECT_EQ(steel_fiber_profile(s, "US").I, (8.0 * std::pow(10.0, 3) - (8.0 - 1.0) * std::pow(web, 3)) / 12.0);
    EXPECT_EQ(steel_fiber::detail::steel_geom(s, "US").second, (2.0 * 8.0) * 6.0 + web * 1.0);
    EXPECT_EQ(section_props::steel_plastic_modulus(s, "US"), (8.0 * 6.0) * (10.0 - 6.0));
}

TEST(SteelProfile, ProfilePathShapesUseTheirProfile) {
    const Map box = {{"depth", 300}, {"flange_width", 200}, {"flange_thickness", 10}, {"web_thickness", 8},
                     {"corner_radius", 15}};
    const auto s = sec("steel_box", box);
    const auto pb = section_props::steel_shape_profile(s, "SI");
    ASSERT_TRUE(pb);
    const auto p = steel_fiber_profile(s, "SI");
    EXPECT_EQ(p.h, pb->h());
    EXPECT_EQ(p.I, pb->properties().I);
    for (double z : {0.0, 0.005, 0.01, 0.15, 0.3}) EXPECT_EQ(p.wof(z), pb->breadth(z)) << z;
    EXPECT_EQ(steel_fiber::detail::steel_geom(s, "SI"), std::pair(pb->b_py(), pb->properties().A));
    EXPECT_EQ(axial_steel_area(s, "SI"), pb->properties().A);
}

TEST(SteelProfile, RolledPipeFromItsDiameters) {
    test::ShippedTable table;
    // No wall entered: in US the table's design wall of Pipe6SCH40 (0.261).
    const auto s = sec("aisc_strong", {{"aisc_family", "Pipe"}, {"aisc_size", "Pipe6SCH40"}, {"depth", 6.625}});
    const double D_inner = 6.625 - 2.0 * 0.261;
    const auto p = steel_fiber_profile(s, "US");
    EXPECT_EQ(p.h, 6.625);
    EXPECT_EQ(p.I, (PI * (std::pow(6.625, 4) - std::pow(D_inner, 4))) / 64.0);
    EXPECT_EQ(steel_fiber::detail::steel_geom(s, "US"), std::pair(6.625, (PI * (6.625 * 6.625 - D_inner * D_inner)) / 4.0));
    EXPECT_EQ(axial_steel_area(s, "US"), 5.20);  // the table's area wins
    EXPECT_EQ(axial_steel_area(s, "SI"), 3350 * 1e-06);
}

TEST(SteelProfile, AxialAreaFromTheTableInTheProjectsOwnUnits) {
    test::ShippedTable table;
    const auto w = sec("aisc_strong", {{"aisc_family", "W"}, {"aisc_size", "W14X90"}, {"depth", 14.0},
                                       {"flange_width", 14.5}, {"flange_thickness", 0.71}, {"web_thickness", 0.44}});
    EXPECT_EQ(axial_steel_area(w, "US"), 26.5);
    EXPECT_EQ(axial_steel_area(w, "SI"), 17100 * 1e-06);
    // A section of another type never asks the table, nor reads `area`.
    Map h = kH;
    h["area"] = 99.0;
    h["aisc_size"] = "W14X90";
    EXPECT_EQ(axial_steel_area(sec("steel_h_strong", h), "US"), steel_fiber::detail::steel_geom(sec("steel_h_strong", kH), "US").second);

    // A metric area of 0 is not replaced by the converted imperial one.
    section_props::AiscShape only_us;
    only_us.us.A = 26.5;
    only_us.family = "W";
    section_props::set_aisc_lookup([only_us](std::string_view) { return std::optional(only_us); });
    const Map mm = {{"aisc_family", "W"}, {"aisc_size", "X"}, {"depth", 356}, {"flange_width", 368},
                    {"flange_thickness", 18}, {"web_thickness", 11.2}};
    EXPECT_EQ(axial_steel_area(sec("aisc_strong", mm), "SI"), steel_fiber::detail::steel_geom(sec("aisc_strong", mm), "SI").second);
    EXPECT_EQ(axial_steel_area(sec("aisc_strong", mm), "US"), 26.5);
    section_props::set_aisc_lookup(nullptr);
}

TEST(SteelProfile, NumbersStoredAsTextReadAsNumbers) {
    Map t = kH;
    t["depth"] = "14.0";
    EXPECT_EQ(steel_fiber::detail::steel_geom(sec("steel_h_strong", t), "US"), steel_fiber::detail::steel_geom(sec("steel_h_strong", kH), "US"));
    t["depth"] = "deep";
    EXPECT_EQ(steel_fiber::detail::steel_geom(sec("steel_h_strong", t), "US"), std::pair(0.0, 0.0));
}

}  // namespace
}  // namespace kelvara::core::steel_fiber
